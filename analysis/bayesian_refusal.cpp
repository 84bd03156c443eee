/*
 * Turns the reason a Bayesian run cannot go on into an exception that carries both the data and
 * its wording. A named factory fills a reason with the fields its kind uses and hands it to the
 * constructor, which words it in Italian for what(). The text builder can be called again on the
 * stored reason for another language, which is why the numbers and the name are kept beside the
 * sentence.
 */
#include "analysis/bayesian_refusal.h"

#include <cstddef>
#include <utility>

#include "analysis/report_texts.h"

namespace peltaro {

std::string BayesianRefusalText(const BayesianRefusalReason& reason, ReportLanguage language)
{
    using Kind = BayesianRefusalReason::Kind;
    using Subject = BayesianRefusalReason::Subject;
    const RefusalTexts& texts = RefusalTextsFor(language);
    std::string text;
    switch (reason.What) {
    case Kind::SampleTooSmall:
        text = reason.Needs == Subject::DeficitTest    ? texts.deficitTest
            : reason.Needs == Subject::CalibratedPrior ? texts.calibratedPrior
                                                       : texts.standardPrior;
        // The covariate clause is left out for a case without covariates. A deficit test with 2
        // covariates arrives with Covariates = 2 and Limit = 5, so it takes the plural word and
        // asks for 5 subjects.
        if (reason.Covariates > 0) {
            text += texts.withCovariates;
            text += std::to_string(reason.Covariates);
            text += reason.Covariates == 1 ? texts.oneCovariate : texts.covariates;
        }
        text += texts.needsSample;
        text += std::to_string(reason.Limit);
        text += texts.subjects;
        break;
    case Kind::IterationsOutOfRange:
        text = texts.iterationsFrom;
        text += std::to_string(reason.Limit);
        text += texts.iterationsTo;
        text += std::to_string(reason.UpperLimit);
        text += texts.fullStop;
        break;
    case Kind::TooManyCovariates:
        text = texts.atMost;
        text += std::to_string(reason.Limit);
        text += texts.covariatesEnd;
        break;
    case Kind::IncompleteCorrelations:
        text = texts.incompleteCorrelations;
        break;
    case Kind::NotPositiveDefinite:
        // The enumerator's value is the index into the table of texts, so the order of Matrix and
        // the order of that table must change together.
        text = texts.notPositiveDefinite[static_cast<std::size_t>(reason.Which)];
        break;
    case Kind::MissingPatientValue:
        text = texts.missingOpen;
        text += reason.Name;
        text += texts.missingClose;
        break;
    case Kind::TooManyDraws:
        text = texts.tooManyDraws;
        text += std::to_string(reason.Limit);
        text += texts.drawsEnd;
        break;
    }
    return text;
}

// The base class is built before the member, so the message is worded while the reason is still
// whole, and the move into reason_ comes after.
BayesianRefusal::BayesianRefusal(Reason reason)
    : std::runtime_error(BayesianRefusalText(reason, ReportLanguage::Italian)),
      reason_(std::move(reason))
{}

BayesianRefusal BayesianRefusal::SampleTooSmall(Reason::Subject needs, int covariates,
                                                std::int64_t leastSize)
{
    Reason reason;
    // This kind also decides Field(): it is the one that points to input 6 instead of 0.
    reason.What = Reason::Kind::SampleTooSmall;
    reason.Needs = needs;
    reason.Covariates = covariates;
    reason.Limit = leastSize;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::IterationsOutOfRange(std::int64_t least, std::int64_t most)
{
    Reason reason;
    reason.What = Reason::Kind::IterationsOutOfRange;
    reason.Limit = least;
    reason.UpperLimit = most;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::TooManyCovariates(int most)
{
    Reason reason;
    reason.What = Reason::Kind::TooManyCovariates;
    reason.Limit = most;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::IncompleteCorrelations()
{
    Reason reason;
    reason.What = Reason::Kind::IncompleteCorrelations;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::NotPositiveDefinite(Reason::Matrix which)
{
    Reason reason;
    reason.What = Reason::Kind::NotPositiveDefinite;
    reason.Which = which;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::MissingPatientValue(const std::string& covariate)
{
    Reason reason;
    reason.What = Reason::Kind::MissingPatientValue;
    // The name is copied, so the refusal does not depend on the covariate list still existing when
    // it is caught.
    reason.Name = covariate;
    return BayesianRefusal(std::move(reason));
}

BayesianRefusal BayesianRefusal::TooManyDraws(std::int64_t mostPerIteration)
{
    Reason reason;
    reason.What = Reason::Kind::TooManyDraws;
    // The limit is the average allowed per iteration, not the total for the run.
    reason.Limit = mostPerIteration;
    return BayesianRefusal(std::move(reason));
}

}  // namespace peltaro
