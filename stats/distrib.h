// Distributions library: numeric support routines, the uniform generator and the continuous
// distributions (normal, gamma, Student t, non-central t). No dependency beyond the standard
// library.
#pragma once

#include "stats/arg_error.h"
#include "stats/distribution.h"
#include "stats/gamma_distribution.h"
#include "stats/non_central_t_distribution.h"
#include "stats/normal_distribution.h"
#include "stats/numeric.h"
#include "stats/real.h"
#include "stats/special_functions.h"
#include "stats/t_distribution.h"
#include "stats/uniform_random.h"
