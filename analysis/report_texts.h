// The fixed wording of the report in each of its languages, in one place: the single-case report,
// the Bayesian block, the lines of a power question, the captions that the report lists and the
// messages that name an input the computation cannot serve or tell why the Bayesian method
// refuses a case. The code that builds the lines takes
// every word from here; numbers, their digits, the decimal separator and the layout (leading and
// trailing spaces, where a line breaks) are the same in both languages.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/records.h"

namespace peltaro {

// The single-case report (BuildReportLines) and the Bayesian block (BayesianReportLines). A field
// is a whole line, or the words before or after a number on it.
struct ReportTexts {
    std::string_view programTitle;  // the heading in place of the program's own title
    std::array<std::string_view, kInputSlots> inputCaptions;
    std::string_view noteCaption;

    std::string_view zScoreX;  // up to " = "
    std::string_view zScoreY;
    std::string_view revisedHeading1;
    std::string_view revisedHeading2;
    std::string_view unstandardizedHeading1;
    std::string_view unstandardizedHeading2;
    std::string_view twoTailedP;  // "p(due-code)= "
    std::string_view oneTailedP;  // "p(una-coda)= "
    std::string_view discrepancyEstimate;  // the line before the discrepancy's percentage
    std::string_view ofThePatient;         // " del paziente =", the percentage follows
    std::string_view criteria1;
    std::string_view criteria2;
    std::string_view deficitHeading;  // the task's letter and ":" follow
    std::string_view result;          // " Risultato: "
    std::string_view deficitEstimateX;
    std::string_view deficitEstimateY;
    std::string_view patientOnTask;  // the task's letter and " = " follow
    std::string_view verdictWord;    // " RISULTATO"; ": " and the verdict follow
    std::string_view verdictStrong;
    std::string_view verdictClassical1;
    std::string_view verdictClassical2;  // a line of its own, indented by 12 spaces
    std::string_view verdictNeither;

    std::string_view bayesHeading;
    std::string_view bayesCovariates1;  // the covariates' count follows
    std::string_view bayesCovariates2;  // the expected score on X follows
    std::string_view bayesCovariatesY;  // the expected score on Y follows
    std::string_view bayesCovariatesUnusual;
    std::string_view bayesIterations;  // "(M = " + M + this + S + ")"
    std::string_view bayesDeficitHeading;  // the task's letter follows
    std::string_view credibleInterval;     // "95% ICr" in " (95% ICr = a to b)"
    std::string_view bayesDiscrepancyHeading;
    std::string_view standardizedDifferences;
    std::string_view unstandardizedDifferences;
    std::string_view calibratedPrior;  // the acceptance rate follows
    std::string_view standardPrior;
    std::string_view monteCarloError;  // " (errore Monte Carlo = "
    std::string_view bayesMethod;      // " (metodo bayesiano)", between verdictWord and ": "

    // The message naming an input that the interval estimates cannot serve:
    // implausibleOpen + caption + implausibleText + typed text + implausibleClose, then for a
    // known range rangeBetween + low + rangeAnd + high, rangeAtLeast + low or rangeUpTo + high.
    std::string_view implausibleOpen;
    std::string_view implausibleText;
    std::string_view implausibleClose;
    std::string_view rangeBetween;
    std::string_view rangeAnd;
    std::string_view rangeAtLeast;
    std::string_view rangeUpTo;

    // The covariates' list in the Bayesian block (CovariateReportLines).
    std::string_view covariateHeading;   // " COVARIATE:"
    std::string_view covariateMean;      // after the name, the controls' mean follows
    std::string_view covariateSd;        // the controls' SD follows
    std::string_view covariatePatient;   // the patient's value follows
    std::string_view covariateExpected;  // the expected score on X follows
    std::string_view conditionalSd;      // " (DS condizionata = ", the SD and ")" follow
    std::string_view conditionalZ;       // the conditional z on X follows
};

// The lines of a power question (PowerReportLines, PowerTestName).
struct PowerTexts {
    std::string_view deficitTest;
    std::string_view bayesDeficitTest;
    std::string_view unstandardizedTest;
    std::string_view revisedStandardizedTest;
    std::string_view bayesDifferenceTest;
    std::string_view powerOf;  // " Potenza del ", the test's name follows
    std::string_view expectedDeviations;  // "scarti attesi X = "
    std::string_view sdAndY;              // " DS e Y = "
    std::string_view sdUnit;              // " DS"
    std::string_view sdX;                 // ", DS X = "
    std::string_view andSdY;              // " e DS Y = "
    std::string_view expectedDeviation;   // "scarto atteso = "
    std::string_view alpha;               // ", alfa = "
    std::string_view twoTails;
    std::string_view oneTail;
    std::string_view simulatedWith;  // "; simulata con ", the replicates follow
    std::string_view replicates;     // " repliche"
    std::string_view ofIterations;   // " di ", the iterations follow
    std::string_view iterations;     // " iterazioni"
    std::string_view seed;           // ", seme = "
    std::string_view standardError;  // " (errore standard "
    std::string_view notComputed;
    std::string_view limitIs;        // " (limite con infiniti controlli = "
    std::string_view limitColon;     // ": limite con infiniti controlli = "
    std::string_view controlsNeeded;  // " Controlli necessari per una potenza di "
    std::string_view powerIs;         // " (potenza = "
    std::string_view notReachable;    // "non raggiungibile (limite "
    std::string_view beyond;          // "oltre "
    std::string_view powerWith;       // " (potenza con "
    std::string_view controlsIs;      // " controlli = "
    std::string_view limit;           // ", limite "
};

// The messages of the Bayesian method's refusals (BayesianRefusalText). A field is a whole
// message, or the words before or after a number or a name in it.
struct RefusalTexts {
    // subject + [withCovariates + k + covariate(s)] + needsSample + N + subjects
    std::string_view deficitTest;      // "Il test bayesiano per il deficit"
    std::string_view calibratedPrior;  // "La distribuzione a priori calibrata"
    std::string_view standardPrior;    // "La distribuzione a priori standard"
    std::string_view withCovariates;   // " con ", the covariates' count follows
    std::string_view oneCovariate;     // after a count of 1
    std::string_view covariates;       // after any other count
    std::string_view needsSample;      // " richiede un campione di controllo di almeno "
    std::string_view subjects;         // " soggetti."
    // iterationsFrom + low + iterationsTo + high + fullStop
    std::string_view iterationsFrom;
    std::string_view iterationsTo;
    std::string_view fullStop;
    // atMost + the most + covariatesEnd
    std::string_view atMost;
    std::string_view covariatesEnd;
    std::string_view incompleteCorrelations;
    // The whole message for each matrix, in the order of BayesianRefusalReason::Matrix.
    std::array<std::string_view, 4> notPositiveDefinite;
    // missingOpen + the covariate's name + missingClose
    std::string_view missingOpen;
    std::string_view missingClose;
    // tooManyDraws + the most draws per iteration + drawsEnd
    std::string_view tooManyDraws;
    std::string_view drawsEnd;
};

const ReportTexts& ReportTextsFor(ReportLanguage language);
const PowerTexts& PowerTextsFor(ReportLanguage language);
const RefusalTexts& RefusalTextsFor(ReportLanguage language);

// The caption as the report lists it: one of the program's own Italian captions (an input's or
// the note's) becomes its counterpart in the language; any other caption stays as it is.
std::string ReportCaption(const std::string& caption, ReportLanguage language);

// The report's heading: the program's own title becomes its counterpart in the language; any
// other title stays as it is.
std::string ReportTitle(const std::string& title, ReportLanguage language);

}  // namespace peltaro
