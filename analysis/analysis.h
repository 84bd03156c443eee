// Chief header of the single-case analysis.
#pragma once

#include "analysis/elementary_probability.h"
#include "analysis/extended.h"
#include "analysis/input_captions.h"
#include "analysis/input_validation.h"
#include "analysis/interval_estimates.h"
#include "analysis/number_text.h"
#include "analysis/records.h"
#include "analysis/report.h"
#include "analysis/run_analysis.h"
#include "analysis/run_host.h"
#include "analysis/single_case_tests.h"
#include "analysis/user_feedback.h"
