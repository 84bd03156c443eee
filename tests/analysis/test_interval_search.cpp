// The interval search decides each comparison of the observed value with a quantile from one Cdf
// evaluation, outside a margin: its non-centralities, the limits made of them, their warnings and
// every error must be those of the search that computes each quantile, bit for bit and text for
// text. Also the margin itself, probed right at the decision boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/interval_estimates.h"
#include "analysis/noncentrality_searches.h"
#include "analysis/quantile_comparison.h"
#include "tests/support/recording_feedback.h"
#include "stats/distrib.h"

namespace peltaro {
namespace {

using testing::RecordingFeedback;

// The sanitizer build runs the same checks over a smaller bank.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomWorksheets = 100;
constexpr int kBoundaryCases = 300;
constexpr int kCertifiedSearches = 20;
constexpr int kLargeNoncentralityCases = 6;
#else
constexpr int kRandomWorksheets = 1000;
constexpr int kBoundaryCases = 3000;
constexpr int kCertifiedSearches = 200;
constexpr int kLargeNoncentralityCases = 20;
#endif

struct Observed {
    std::int32_t n;
    Real c;
};

// The observed values of a worksheet as the analysis forms them: the two deficits
// sqrt(N) (patient - mean) / sd and the discrepancy -(sqrt(N) |zX - zY| / sqrt(V)) with
// V = (2 - 2r)(N + 1) / N.
void AddWorksheet(std::vector<Observed>& bank, double meanX, double sdX, double meanY, double sdY,
                  double r, std::int32_t n, double patientX, double patientY)
{
    const Real root = std::sqrt(Real(n));
    const Real zX = (Real(patientX) - meanX) / sdX;
    const Real zY = (Real(patientY) - meanY) / sdY;
    const Real v = (2.0L - 2.0L * r) * (Real(n) + 1.0L) / Real(n);
    bank.push_back({n, root * zX});
    bank.push_back({n, root * zY});
    bank.push_back({n, -(root * std::fabs(zX - zY) / std::sqrt(v))});
}

// The written search: every comparison made by computing the quantile.
Real FindNoncentralityByQuantile(Real df, Real c, Real p)
{
    ReferenceComparison compare(df, c, p);
    return SearchNoncentrality(df, compare);
}

// The limits of one observed value from its two searches side by side.
PercentLimits IntervalFromObserved(Real c, std::int32_t sampleSize, UserFeedback& feedback)
{
    return IntervalFromPair(FindNoncentralityPair(Real(sampleSize) - 1, c, SearchThreads{2}),
                            sampleSize, feedback);
}

struct Outcome {
    bool raised = false;
    std::string error;  // what() of the exception
    Real delta = 0;
    double percent = 0;
    std::vector<std::string> warnings;
};

template <typename Search>
Outcome Run(Search search, const Observed& o, Real p)
{
    Outcome outcome;
    try {
        outcome.delta = search(Real(o.n) - 1.0L, o.c, p);
        RecordingFeedback feedback;
        outcome.percent =
            PercentFromNoncentrality(StoreDouble(outcome.delta), o.n, feedback);
        outcome.warnings = feedback.warnings;
    } catch (const std::exception& e) {
        outcome.raised = true;
        outcome.error = e.what();
    }
    return outcome;
}

void ExpectSameSearches(const std::vector<Observed>& bank)
{
    for (const Observed& o : bank) {
        for (const Real p : {0.975L, 0.025L}) {
            SCOPED_TRACE(::testing::Message() << "N " << o.n << " c " << static_cast<double>(o.c)
                                            << " p " << static_cast<double>(p));
            const Outcome fast = Run(FindNoncentrality, o, p);
            const Outcome written = Run(FindNoncentralityByQuantile, o, p);
            ASSERT_EQ(fast.raised, written.raised) << fast.error << written.error;
            EXPECT_EQ(fast.error, written.error);
            EXPECT_EQ(fast.delta, written.delta);
            EXPECT_EQ(fast.percent, written.percent);
            EXPECT_EQ(fast.warnings, written.warnings);
        }
    }
}

TEST(IntervalSearch, SameAsTheQuantileSearchOnTheReportedCases)
{
    std::vector<Observed> bank;
    AddWorksheet(bank, 100, 15, 98, 12, 0.6, 20, 80, 95);
    AddWorksheet(bank, 100, 15, 100, 15, 0.5, 20, 55, 100);
    AddWorksheet(bank, 100, 15, 100, 15, 0.8, 20, 40, 70);
    AddWorksheet(bank, 100, 15, 100, 15, 0.5, 20, 145, 100);
    AddWorksheet(bank, 10, 2, 20, 4, 0.3, 3, 10, 20);
    AddWorksheet(bank, 100, 10, 100, 10, 0.5, 12, 20, 100);
    AddWorksheet(bank, 100, 10, 100, 10, 0.5, 12, 180, 100);
    AddWorksheet(bank, 100, 15, 98, 12, 0.6, 5299, 80, 95);
    AddWorksheet(bank, 100, 15, 98, 12, 0.6, 999999, 80, 95);
    ExpectSameSearches(bank);
}

// Plausible worksheets: samples of 3 to 300 (mostly small), patients up to about 5 SDs
// from the control means, any correlation.
TEST(IntervalSearch, SameAsTheQuantileSearchOnRandomWorksheets)
{
    std::mt19937_64 random(20240915);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.6);
    std::vector<Observed> bank;
    for (int i = 0; i < kRandomWorksheets; ++i) {
        const auto n = static_cast<std::int32_t>(std::floor(3.0 * std::pow(100.0, unit(random))));
        const double r = -0.95 + 1.9 * unit(random);
        AddWorksheet(bank, 100, 15, 50, 10, r, n, 100 + 15 * normal(random),
                     50 + 10 * normal(random));
    }
    ExpectSameSearches(bank);
}

// The smallest and the largest samples with patients far out, and observed values so large that
// the doubling reaches non-centralities the distribution refuses (same error, same text).
TEST(IntervalSearch, SameAsTheQuantileSearchAtTheExtremes)
{
    std::vector<Observed> bank;
    for (const double z : {-40.0, -12.0, -3.0, 0.0, 0.7, 5.0, 40.0}) {
        bank.push_back({3, std::sqrt(3.0L) * z});
        bank.push_back({20, std::sqrt(20.0L) * z});
        bank.push_back({1000, std::sqrt(1000.0L) * z});
    }
    for (const double z : {-3.0, -0.5, 0.0, 2.0}) {
        bank.push_back({999999, std::sqrt(999999.0L) * z});
    }
    bank.push_back({999999, std::sqrt(999999.0L) * 70.0L});
    bank.push_back({20, -80000.0L});
    ExpectSameSearches(bank);
}

// Random parameters and observed values placed at the computed quantile plus offsets from 1e-12
// to 1e-5 (relative), where |Cdf(c) - p| straddles the margin: every comparison that the Cdf
// decides must be the one the computed quantile gives, and both kinds must occur.
TEST(IntervalSearch, DecisionsByTheCdfAgreeWithTheQuantileAtTheBoundary)
{
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int decided = 0;
    int undecided = 0;
    for (int i = 0; i < kBoundaryCases; ++i) {
        const Real nu = std::floor(2.0L + 2000.0L * std::pow(unit(random), 3.0));
        const Real delta = (unit(random) < 0.5 ? -1 : 1) * 40.0L * std::pow(unit(random), 2.0);
        const Real p = i % 3 == 0 ? 0.975L : i % 3 == 1 ? 0.025L : 0.001L + 0.998L * unit(random);
        const distrib::tNon_central_t_distribution d(nu, delta);
        const Real q = d.Quantile(p);
        const Real offset = (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0L, -12.0L + 7.0L * unit(random))
            * (1.0L + std::fabs(q));
        const Real c = q + offset;
        SCOPED_TRACE(::testing::Message() << "nu " << static_cast<double>(nu) << " delta "
                                        << static_cast<double>(delta) << " p "
                                        << static_cast<double>(p) << " c - q "
                                        << static_cast<double>(offset));
        const std::optional<QuantileOrder> byCdf = DecideByCdf(d, c, p);
        if (!byCdf) {
            ++undecided;
            continue;
        }
        ++decided;
        const QuantileOrder expected = c > q   ? QuantileOrder::Above
                                       : c < q ? QuantileOrder::Below
                                               : QuantileOrder::Equal;
        EXPECT_EQ(*byCdf, expected);
    }
    EXPECT_GT(decided, kBoundaryCases / 4);
    EXPECT_GT(undecided, kBoundaryCases / 10);
}

// Inside the margin the quantile's search stops once its bracket leaves c outside. At
// non-centralities in the hundreds and thousands, few or many degrees of freedom, with c at the
// computed quantile itself, one representable step from it and relative offsets from 1e-18 to
// 1e-7 (mostly inside the margin): the outcome must be the written comparison's, through
// CompareWithQuantile and through QuantileSide alone.
TEST(IntervalSearch, StoppedQuantileSearchAgreesWithTheQuantileAtLargeNoncentralities)
{
    std::mt19937_64 random(9091);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int insideMargin = 0;
    for (int i = 0; i < kLargeNoncentralityCases; ++i) {
        const Real nu = i % 2 == 0 ? std::floor(2.0L + 38.0L * unit(random))
                                   : std::floor(std::pow(10.0L, 3.0L + 3.0L * unit(random)));
        const Real delta =
            (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0L, 2.0L + 1.5L * unit(random));
        const Real p = i % 3 == 0 ? 0.975L : i % 3 == 1 ? 0.025L : 0.01L + 0.98L * unit(random);
        const distrib::tNon_central_t_distribution d(nu, delta);
        const Real q = d.Quantile(p);
        std::vector<Real> observed = {q, std::nextafter(q, Real(INFINITY)),
                                      std::nextafter(q, -Real(INFINITY))};
        for (int k = 0; k < 6; ++k) {
            const Real offset = (k % 2 == 0 ? -1 : 1)
                * std::pow(10.0L, -18.0L + 11.0L * unit(random)) * std::fabs(q);
            observed.push_back(q + offset);
        }
        for (const Real c : observed) {
            SCOPED_TRACE(::testing::Message()
                         << "nu " << static_cast<double>(nu) << " delta "
                         << static_cast<double>(delta) << " p " << static_cast<double>(p)
                         << " c - q " << static_cast<double>(c - q));
            const QuantileOrder expected = c > q   ? QuantileOrder::Above
                                           : c < q ? QuantileOrder::Below
                                                   : QuantileOrder::Equal;
            if (!DecideByCdf(d, c, p)) {
                ++insideMargin;
            }
            EXPECT_EQ(CompareWithQuantile(d, c, p), expected);
            const int side = QuantileSide(d, p, c);
            EXPECT_EQ(side, c > q ? 1 : c < q ? -1 : 0);
        }
    }
    EXPECT_GT(insideMargin, kLargeNoncentralityCases * 3);
}

// The root location's certified non-centralities: steps settled without evaluation must be what
// the computed quantile gives there. Probed at and around both certified points (from a
// thousandth of the certified interval to a hundred times it, both sides), where a settled step
// is closest to the root.
TEST(IntervalSearch, SettledStepsAgreeWithTheQuantileAroundTheCertifiedPoints)
{
    std::mt19937_64 random(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int settled = 0;
    int located = 0;
    for (int i = 0; i < kCertifiedSearches; ++i) {
        const Real df = std::floor(2.0L + 500.0L * std::pow(unit(random), 3.0));
        const Real c = (unit(random) < 0.5 ? -1 : 1) * 30.0L * std::pow(unit(random), 2.0);
        const Real p = i % 2 == 0 ? 0.975L : 0.025L;
        SettlingComparison compare(df, c, p);
        distrib::tNon_central_t_distribution d(df, 1);
        compare.LocateRoot(d);
        const Real above = compare.CertifiedAbove();
        const Real below = compare.CertifiedBelow();
        if (!(above < below)) {
            continue;
        }
        ++located;
        const Real width = below - above;
        for (const Real edge : {above, below}) {
            for (const Real scale : {0.0L, 1e-3L, 0.1L, 1.0L, 100.0L}) {
                for (const Real sign : {-1.0L, 1.0L}) {
                    const Real delta = edge + sign * scale * width;
                    SCOPED_TRACE(::testing::Message()
                                 << "df " << static_cast<double>(df) << " c "
                                 << static_cast<double>(c) << " p " << static_cast<double>(p)
                                 << " delta " << static_cast<double>(delta));
                    const std::optional<QuantileOrder> byCertificate = compare.Settle(d, delta);
                    if (!byCertificate) {
                        continue;
                    }
                    ++settled;
                    distrib::tNon_central_t_distribution at(df, delta);
                    EXPECT_EQ(*byCertificate, CompareByQuantile(at, c, p));
                }
            }
        }
    }
    EXPECT_GT(located, kCertifiedSearches * 3 / 4);
    EXPECT_GT(settled, located * 8);
}

// The two limits' searches of a large observed value run side by side: the pair is the two
// searches one after the other, bit for bit, and a failing search is reported where it would
// fail alone (the upper one only after the lower limit, the lower one at once).
TEST(IntervalSearch, ConcurrentPairIsTheTwoSearchesInTurn)
{
    struct Case {
        std::int32_t n;
        Real c;
    };
    for (const Case& k : {Case{20, 150.0L}, Case{20, -150.0L}, Case{1000, 3162.0L},
                          Case{3, 20000.0L}, Case{3, -20000.0L}, Case{20, 99.0L}}) {
        SCOPED_TRACE(::testing::Message() << "N " << k.n << " c " << static_cast<double>(k.c));
        const Real df = Real(k.n) - 1.0L;
        const Outcome lower = peltaro::Run(FindNoncentrality, Observed{k.n, k.c}, 0.975L);
        const Outcome upper = peltaro::Run(FindNoncentrality, Observed{k.n, k.c}, 0.025L);
        std::string pairError;
        NoncentralityPair pair;
        try {
            pair = FindNoncentralityPair(df, k.c, SearchThreads{2});
        } catch (const std::exception& e) {
            pairError = e.what();
        }
        ASSERT_EQ(lower.raised, !pairError.empty());
        if (lower.raised) {
            EXPECT_EQ(pairError, lower.error);
            continue;
        }
        EXPECT_EQ(pair.Lower, lower.delta);
        ASSERT_EQ(upper.raised, pair.UpperError != nullptr);
        RecordingFeedback feedback;
        if (upper.raised) {
            EXPECT_THROW(
                {
                    try {
                        IntervalFromObserved(k.c, k.n, feedback);
                    } catch (const std::exception& e) {
                        EXPECT_EQ(std::string(e.what()), upper.error);
                        throw;
                    }
                },
                std::exception);
            continue;
        }
        EXPECT_EQ(pair.Upper, upper.delta);
        const PercentLimits limits = IntervalFromObserved(k.c, k.n, feedback);
        EXPECT_EQ(limits.NoncentralityLower, StoreDouble(lower.delta));
        EXPECT_EQ(limits.NoncentralityUpper, StoreDouble(upper.delta));
        EXPECT_EQ(limits.Lower, lower.percent);
        EXPECT_EQ(limits.Upper, upper.percent);
    }
}

// Wherever a first widening test of the quantile search is taken as known to fail, it must fail
// when evaluated: Cdf(Mean + 2 StdDev) < p and Cdf(Mean - 2 StdDev) > p both false. The far side
// is known from the parameters alone, the near side from the same test made by a search at a
// nearby non-centrality (an anchor); and the knowledge is there at ordinary parameters.
TEST(IntervalSearch, KnownWideningTestsFailWhenEvaluated)
{
    std::mt19937_64 random(4711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int cases = 0;
    int farKnown = 0;
    int nearKnown = 0;
    for (int i = 0; i < kBoundaryCases / 10; ++i) {
        const Real nu = std::floor(std::pow(10.0L, 6.3L * unit(random))) + 1.0L;
        const Real delta =
            (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0L, -2.0L + 5.0L * unit(random));
        const Real step = delta * std::pow(10.0L, -9.0L + 8.0L * unit(random));
        for (const Real p : {0.975L, 0.025L, 0.75L, 0.25L, 0.5L}) {
            SCOPED_TRACE(::testing::Message()
                         << "nu " << static_cast<double>(nu) << " delta "
                         << static_cast<double>(delta) << " step " << static_cast<double>(step)
                         << " p " << static_cast<double>(p));
            // The anchors: what a search at delta evaluated.
            const distrib::tNon_central_t_distribution at(nu, delta);
            WideningAnchors anchors;
            CompareWithQuantile(at, at.Quantile(p), p, &anchors);  // inside the margin
            const distrib::tNon_central_t_distribution d(nu, delta + step);
            ++cases;
            const auto known = KnownWidenings(d, p, &anchors);
            const auto farOnly = KnownWidenings(d, p, nullptr);
            EXPECT_FALSE(farOnly.upwardFails && farOnly.downwardFails);
            const bool far = p >= 0.75L ? farOnly.downwardFails : farOnly.upwardFails;
            const bool near = p >= 0.75L ? known.upwardFails : known.downwardFails;
            if (nu > 2.0L && p != 0.5L && std::fabs(delta) < 1e2L) {
                EXPECT_TRUE(far) << "no far-side knowledge at ordinary parameters";
            }
            farKnown += far ? 1 : 0;
            nearKnown += near ? 1 : 0;
            if (known.upwardFails) {
                EXPECT_FALSE(d.Cdf(d.Mean() + 2.0L * d.StdDev()) < p);
            }
            if (known.downwardFails) {
                EXPECT_FALSE(d.Cdf(d.Mean() - 2.0L * d.StdDev()) > p);
            }
        }
    }
    EXPECT_GT(farKnown, cases / 2);
    EXPECT_GT(nearKnown, cases / 4);
}

// The quantile search told the sign of Cdf(x) - p at some of its Newton passes by the Cdf values
// of a search at a nearby non-centrality (PassAnchors): every claim holds when that Cdf is
// evaluated after all, the search ends on the side it ends on untold, and at ordinary parameters
// it is told at most of the passes where it was going to bisect.
class CheckedPasses final : public PassKnowledge {
public:
    CheckedPasses(PassAnchors& anchors, const distrib::tNon_central_t_distribution& d, Real p)
        : anchors_(anchors), d_(d), p_(p)
    {
    }
    Real KnownExcess(Real x) override
    {
        const Real e = anchors_.KnownExcess(x);
        if (e != 0.0L) {
            ++claims;
            const Real excess = d_.Cdf(x) - p_;
            EXPECT_TRUE(e > 0.0L ? excess >= e : excess <= e)
                << "claimed " << static_cast<double>(e) << ", evaluated "
                << static_cast<double>(excess) << " at " << static_cast<double>(x);
        }
        return e;
    }
    void Evaluated(Real x, Real cdf) override
    {
        ++evaluations;
        anchors_.Evaluated(x, cdf);
    }
    int claims = 0;
    int evaluations = 0;

private:
    PassAnchors& anchors_;
    const distrib::tNon_central_t_distribution& d_;
    Real p_;
};

TEST(IntervalSearch, KnownPassSidesHoldWhenEvaluated)
{
    std::mt19937_64 random(8086);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int claims = 0;
    int evaluations = 0;
    for (int i = 0; i < kBoundaryCases / 20; ++i) {
        // non-centralities from 50 (lambda 1250, where the anchors start) to 1000
        const Real nu = std::floor(std::pow(10.0L, 6.3L * unit(random))) + 1.0L;
        const Real delta =
            (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0L, 1.7L + 1.3L * unit(random));
        const Real step = delta * std::pow(10.0L, -9.0L + 6.0L * unit(random));
        for (const Real p : {0.975L, 0.025L, 0.75L, 0.5L}) {
            SCOPED_TRACE(::testing::Message()
                         << "nu " << static_cast<double>(nu) << " delta "
                         << static_cast<double>(delta) << " step " << static_cast<double>(step)
                         << " p " << static_cast<double>(p));
            // The anchors: what a search at delta evaluated (c at its quantile: inside the
            // margin, so the search runs).
            const distrib::tNon_central_t_distribution at(nu, delta);
            const Real c = at.Quantile(p);
            PassAnchors anchors;
            CompareWithQuantile(at, c, p, nullptr, &anchors);
            const distrib::tNon_central_t_distribution d(nu, delta + step);
            const int untold = QuantileSide(d, p, c);
            anchors.Start(d, p);
            CheckedPasses checked(anchors, d, p);
            EXPECT_EQ(QuantileSide(d, p, c, nullptr, &checked), untold);
            claims += checked.claims;
            evaluations += checked.evaluations;
        }
    }
    // Most claims come with the search's early bisections; far fewer Cdf evaluations remain.
    EXPECT_GT(claims, evaluations / 2);
}

// Several intervals' searches started together on more threads than the pair needs: taken in
// order, each pair is its two searches one after the other, bit for bit; a failing search is met
// where the searches one after the other meet it, and the searches after it are given up.
TEST(IntervalSearch, SearchesOfSeveralIntervalsAreTheSearchesInTurn)
{
    const std::vector<Real> observed = {150.0L, -3.0L, 20000.0L, -150.0L};
    std::vector<Outcome> lower;
    std::vector<Outcome> upper;
    for (const Real c : observed) {
        lower.push_back(peltaro::Run(FindNoncentrality, Observed{3, c}, 0.975L));
        upper.push_back(peltaro::Run(FindNoncentrality, Observed{3, c}, 0.025L));
    }
    ASSERT_FALSE(lower[2].raised);
    ASSERT_TRUE(upper[2].raised);  // the third value's upper search fails
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        NoncentralitySearches searches(2.0L, observed, SearchThreads{threads});
        for (std::size_t i = 0; i < 3; ++i) {
            const NoncentralityPair pair = searches.Take(i);
            EXPECT_EQ(pair.Lower, lower[i].delta);
            if (i < 2) {
                ASSERT_FALSE(pair.UpperError);
                EXPECT_EQ(pair.Upper, upper[i].delta);
            } else {
                ASSERT_TRUE(pair.UpperError);
                try {
                    std::rethrow_exception(pair.UpperError);
                } catch (const std::exception& e) {
                    EXPECT_EQ(std::string(e.what()), upper[2].error);
                }
            }
        }
    }
    // A failing lower search is raised when its value is taken, with the same text.
    NoncentralitySearches failing(2.0L, {-20000.0L, 150.0L}, SearchThreads{4});
    try {
        failing.Take(0);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  peltaro::Run(FindNoncentrality, Observed{3, -20000.0L}, 0.975L).error);
    }
}

// CertainlyBeyond claims, from a bound on the distribution function alone, that c lies on one
// side of the quantile at every non-centrality between 0 and delta: wherever it does, the
// comparison that computes the quantile agrees at delta and at points between, and the claim is
// made for observed values far enough out.
TEST(IntervalSearch, CertainlyBeyondHoldsWhenTheQuantilesAreComputed)
{
    std::mt19937_64 random(1361);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int claimed = 0;
    const int cases = kBoundaryCases / 30;
    for (int i = 0; i < cases; ++i) {
        const Real df = std::floor(std::pow(10.0L, 0.31L + 5.7L * unit(random)));
        const Real sign = i % 2 == 0 ? 1.0L : -1.0L;
        const Real delta = sign * std::pow(10.0L, 2.0L * unit(random));
        const Real c = delta * (1.0L + 3.0L * unit(random)) + sign * 10.0L * unit(random);
        for (const Real p : {0.975L, 0.025L}) {
            if (!CertainlyBeyond(df, c, p, delta)) {
                continue;
            }
            ++claimed;
            for (const Real share : {1.0L, 0.5L, 0.01L}) {
                SCOPED_TRACE(::testing::Message()
                             << "df " << static_cast<double>(df) << " c "
                             << static_cast<double>(c) << " p " << static_cast<double>(p)
                             << " delta " << static_cast<double>(delta * share));
                const distrib::tNon_central_t_distribution d(df, delta * share);
                EXPECT_EQ(CompareByQuantile(d, c, p),
                          sign > 0 ? QuantileOrder::Above : QuantileOrder::Below);
            }
        }
    }
    EXPECT_GT(claimed, cases / 4);
    // far out the claim holds up to the quiet edge; never on the other side of 0
    EXPECT_TRUE(CertainlyBeyond(7.0L, 58836.0L, 0.025L, 32768.0L));
    EXPECT_TRUE(CertainlyBeyond(7.0L, -58836.0L, 0.975L, -32768.0L));
    EXPECT_FALSE(CertainlyBeyond(7.0L, 58836.0L, 0.025L, -1.0L));
    EXPECT_FALSE(CertainlyBeyond(7.0L, 58836.0L, 0.975L, 32768.0L));
}

// A worksheet whose deficit interval for X the distribution refuses (its upper search doubles up
// to a non-centrality of 65536): the analysis ends in the upper search's own refusal, as the
// searches one after the other end, without the long lower search; in turn and on two threads.
TEST(IntervalSearch, RefusedPairEndsInTheUpperSearchsRefusal)
{
    const Real n = 8;
    const Real cX = std::sqrt(n) * ((Real(6) - -10395) / 0.5);
    const Outcome upper = peltaro::Run(FindNoncentrality, Observed{8, cX}, 0.025L);
    ASSERT_TRUE(upper.raised);
    EXPECT_EQ(upper.error, "Argument of the incomplete gamma function exceeds 2147483647");
    for (const unsigned threads : {1U, 2U}) {
        std::string error;
        try {
            NoncentralitySearches searches(n - 1, {cX, -4.3L}, SearchThreads{threads});
            searches.Take(0);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, upper.error) << threads << " threads";
    }
    // the same value below 0: the lower search's refusal, met first
    const Outcome lower = peltaro::Run(FindNoncentrality, Observed{8, -cX}, 0.975L);
    ASSERT_TRUE(lower.raised);
    std::string error;
    try {
        FindNoncentralityPair(n - 1, -cX, SearchThreads{2});
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, lower.error);
}

}  // namespace
}  // namespace peltaro
