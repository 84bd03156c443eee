/*
 * Holds the report's fixed wording as constant tables, one Italian and one English for each of the
 * three text structures, and picks between them by language. The three selectors hand out
 * references to whole tables, whose fragments are then joined with numbers and names.
 * ReportCaption and ReportTitle work from the text instead: they look up a caption or title of the
 * request in the Italian table and return the entry at the same place in the chosen language. The
 * Italian report table is therefore both wording and lookup key.
 */
#include "analysis/report_texts.h"

#include "analysis/input_captions.h"
#include "analysis/program_texts.h"

namespace peltaro {

namespace {

// Entries are matched to the fields of ReportTexts by position alone. Swapping two neighbouring
// fragments still compiles and prints the wrong words, and leaving one out near the end shifts
// those after it and leaves the last field empty. Adjacent literals with no comma between them
// form one entry, as in the headings split over two source lines. The first three entries are
// named constants rather than literals; ReportCaption and ReportTitle compare the request's texts
// with them.
constexpr ReportTexts kItalianReport = {
    ProgramTitle,
    InputCaptions,
    NoteCaption,

    " Punteggio del soggetto al test X espresso in punti z = ",
    " Punteggio del soggetto al test Y espresso in punti z = ",
    " Risultati dall'applicazione del test delle differenze standardizzate - rivisto"
    " (Venmarck & Olbruster,",
    " 2005) per confrontare la discrepanze del paziente con il campione di controllo : ",
    " Risultati dall'applicazione del test delle differenze non standardizzate"
    " (Venmarck & Olbruster,",
    " 2005) per confrontare la discrepanze del paziente con il campione di controllo:",
    "p(due-code)= ",
    "p(una-coda)= ",
    " Stima della percentuale della popolazione del campione normativo con discrepanza"
    " maggiore ",
    " del paziente =",
    " RISULTATI DALL'APPLICAZIONE DEI CRITERI PER LE DISSOCIAZIONI (RIVISTI)(Venmarck &"
    " Olbruster, in",
    " 2005):",
    " Test di Venmarck & Pemsley (1998) per verificare il deficit nel compito ",
    " Risultato: ",
    " Stima della percentuale della popolazione di controllo che evidenzia un punteggio"
    " inferiore del ",
    " Stima della percentuale della popolazione di controllo che evidenzia un punteggio"
    " inferiore del",
    " paziente nel compito ",
    " RISULTATO",
    "Il pattern della performance del paziente corrisponde ai criteri di una dissociazione FORTE",
    "Il pattern della performance del paziente corrisponde ai criteri di una ",
    "            dissociazione CLASSICA",
    "il paziente non rispecchia i criteri di una dissociazione forte o classica ",

    " RISULTATI DEL METODO BAYESIANO (stime Monte Carlo riproducibili):",
    " Confronto con i controlli di pari covariate (k = ",
    "): punteggi attesi del paziente X = ",
    ", Y = ",
    " ATTENZIONE: i valori del paziente nelle covariate cadono oltre il 99,9% della"
    " distribuzione dei controlli",
    " iterazioni, seme = ",
    " Test bayesiano per il deficit nel compito ",
    "95% ICr",
    " Test bayesiano per la discrepanza tra i compiti X e Y (",
    "differenze standardizzate",
    "differenze non standardizzate",
    " Distribuzione a priori calibrata, tasso di accettazione = ",
    " Distribuzione a priori standard",
    " (errore Monte Carlo = ",
    " (metodo bayesiano)",

    "Il dato \u00ab",
    "\u00bb (",
    ") non \u00e8 plausibile: con questo valore le stime intervallari non si possono calcolare",
    ". Con gli altri dati invariati il calcolo riesce per valori tra ",
    " e ",
    ". Con gli altri dati invariati il calcolo riesce per valori di almeno ",
    ". Con gli altri dati invariati il calcolo riesce per valori fino a ",

    " COVARIATE:",
    ": media dei controlli = ",
    ", DS = ",
    ", paziente = ",
    " Punteggi attesi nei controlli con le covariate del paziente: X = ",
    " (DS condizionata = ",
    " Punteggi z condizionati del paziente: X = ",
};

// Slot k has to be the counterpart of slot k in InputCaptions, because ReportCaption finds a
// caption in the Italian table and returns the English one at the same index. The closing colon
// matters too: FormatInputLine puts an equals sign in its place, so the first caption with the
// text 50 is listed as " Mean of the control sample on Test X= 50". Without the colon the line
// would start with " Unnamed input X = ".
constexpr std::array<std::string_view, kInputSlots> kEnglishCaptions = {
    "Mean of the control sample on Test X:",
    "Standard deviation of the control sample on Test X:",
    "Mean of the control sample on Test Y:",
    "Standard deviation of the control sample on Test Y:",
    "Correlation between test X and test Y in the control sample:",
    "Size of the control sample:",
    "Patient's score on test X:",
    "Patient's score on test Y:",
};

// A fragment added or moved here needs the same change in kItalianReport and in ReportTexts.
// Spaces at the ends are part of the layout, since many fragments are joined directly to a number.
// The 12 spaces before CLASSICAL equal the width of the Italian opening " RISULTATO: " and stay 12
// here, although " RESULT: " takes 9. The three fragments that open a range start with ". "
// because implausibleClose has no full stop of its own, so the message ends without one when no
// range is known.
constexpr ReportTexts kEnglishReport = {
    "PELTARO_it.EXE: Testing for dissociations in single-case studies",
    kEnglishCaptions,
    "Notes:",

    " Patient's score on test X expressed as a z score = ",
    " Patient's score on test Y expressed as a z score = ",
    " Results of the revised standardized difference test (Venmarck & Olbruster,",
    " 2005) comparing the patient's discrepancy with the control sample : ",
    " Results of the unstandardized difference test (Venmarck & Olbruster,",
    " 2005) comparing the patient's discrepancy with the control sample:",
    "p(two-tailed)= ",
    "p(one-tailed)= ",
    " Estimated percentage of the normative population with a discrepancy larger than that of ",
    " the patient =",
    " RESULTS OF APPLYING THE CRITERIA FOR DISSOCIATIONS (REVISED)(Venmarck & Olbruster, in",
    " 2005):",
    " Venmarck & Pemsley (1998) test for a deficit on task ",
    " Result: ",
    " Estimated percentage of the control population obtaining a score lower than the ",
    " Estimated percentage of the control population obtaining a score lower than the",
    " patient on task ",
    " RESULT",
    "The patient's pattern of performance meets the criteria for a STRONG dissociation",
    "The patient's pattern of performance meets the criteria for a ",
    "            CLASSICAL dissociation",
    "the patient does not meet the criteria for a strong or classical dissociation ",

    " RESULTS OF THE BAYESIAN METHOD (reproducible Monte Carlo estimates):",
    " Comparison with controls matched on the covariates (k = ",
    "): patient's expected scores X = ",
    ", Y = ",
    " WARNING: the patient's values on the covariates fall beyond 99.9% of the controls'"
    " distribution",
    " iterations, seed = ",
    " Bayesian test for a deficit on task ",
    "95% CrI",
    " Bayesian test for the discrepancy between tasks X and Y (",
    "standardized difference",
    "unstandardized difference",
    " Calibrated prior distribution, acceptance rate = ",
    " Standard prior distribution",
    " (Monte Carlo error = ",
    " (Bayesian method)",

    "The input \u201c",
    "\u201d (",
    ") is implausible: with this value the interval estimates cannot be computed",
    ". With the other inputs unchanged the computation works for values between ",
    " and ",
    ". With the other inputs unchanged the computation works for values of at least ",
    ". With the other inputs unchanged the computation works for values up to ",

    " COVARIATES:",
    ": control mean = ",
    ", SD = ",
    ", patient = ",
    " Expected scores of controls with the patient's covariates: X = ",
    " (conditional SD = ",
    " Patient's conditional z scores: X = ",
};

// The test names carry no leading space because " Potenza del " already ends in one. Each name
// also starts with the masculine noun "test", which "del" agrees with, so a new name has to fit
// that article.
constexpr PowerTexts kItalianPower = {
    "test per il deficit",
    "test bayesiano per il deficit",
    "test della differenza non standardizzata",
    "test rivisto della differenza standardizzata",
    "test bayesiano della discrepanza",
    " Potenza del ",
    "scarti attesi X = ",
    " DS e Y = ",
    " DS",
    ", DS X = ",
    " e DS Y = ",
    "scarto atteso = ",
    ", alfa = ",
    ", due code",
    ", una coda",
    "; simulata con ",
    " repliche",
    " di ",
    " iterazioni",
    ", seme = ",
    " (errore standard ",
    "non calcolata",
    " (limite con infiniti controlli = ",
    ": limite con infiniti controlli = ",
    " Controlli necessari per una potenza di ",
    " (potenza = ",
    "non raggiungibile (limite ",
    "oltre ",
    " (potenza con ",
    " controlli = ",
    ", limite ",
};

// Order and spacing mirror kItalianPower. Several fragments open a parenthesis, as " (standard
// error " does, and no field closes one, so the closing sign has to be added where the fragments
// are joined.
constexpr PowerTexts kEnglishPower = {
    "deficit test",
    "Bayesian deficit test",
    "unstandardized difference test",
    "revised standardized difference test",
    "Bayesian discrepancy test",
    " Power of the ",
    "expected deviations X = ",
    " SD and Y = ",
    " SD",
    ", SD X = ",
    " and SD Y = ",
    "expected deviation = ",
    ", alpha = ",
    ", two-tailed",
    ", one-tailed",
    "; simulated with ",
    " replicates",
    " of ",
    " iterations",
    ", seed = ",
    " (standard error ",
    "not computed",
    " (limit with unlimited controls = ",
    ": limit with unlimited controls = ",
    " Controls needed for a power of ",
    " (power = ",
    "not reachable (limit ",
    "more than ",
    " (power with ",
    " controls = ",
    ", limit ",
};

// The inner braces fill the four slots of notPositiveDefinite. Their order is the matrix index: 0
// is the correlation matrix of tasks and covariates, 1 the covariance of the covariates, 2 the
// conditional covariance of the tasks, 3 the prior's scale matrix. Changing the order would make a
// refusal name the wrong matrix.
constexpr RefusalTexts kItalianRefusals = {
    "Il test bayesiano per il deficit",
    "La distribuzione a priori calibrata",
    "La distribuzione a priori standard",
    " con ",
    " covariate",
    " covariate",
    " richiede un campione di controllo di almeno ",
    " soggetti.",
    "Il numero di iterazioni deve essere compreso tra ",
    " e ",
    ".",
    "Al massimo ",
    " covariate.",
    "Le correlazioni delle covariate sono incomplete.",
    {"La matrice di correlazione dei compiti e delle covariate non \u00e8 definita positiva.",
     "La matrice di covarianza delle covariate non \u00e8 definita positiva.",
     "La matrice di covarianza dei compiti condizionata alle covariate non \u00e8 definita "
     "positiva.",
     "La matrice di scala della distribuzione a priori non \u00e8 definita positiva."},
    "Manca il valore del paziente sulla covariata \u00ab",
    "\u00bb.",
    "La distribuzione a priori calibrata ha richiesto pi\u00f9 di ",
    " estrazioni per iterazione: la correlazione tra i compiti \u00e8 troppo vicina a 1 (usare "
    "la distribuzione a priori standard).",
};

// Joined in the order given in RefusalTexts, with 2 covariates and a minimum of, say, 6, the
// pieces read "The Bayesian test for a deficit with 2 covariates needs a control sample of at
// least 6 subjects." The plural inside that sentence has no full stop, while the one that follows
// "At most " ends the message and has its own.
constexpr RefusalTexts kEnglishRefusals = {
    "The Bayesian test for a deficit",
    "The calibrated prior distribution",
    "The standard prior distribution",
    " with ",
    " covariate",
    " covariates",
    " needs a control sample of at least ",
    " subjects.",
    "The number of iterations must be from ",
    " to ",
    ".",
    "At most ",
    " covariates.",
    "The correlations of the covariates are incomplete.",
    {"The correlation matrix of the tasks and the covariates is not positive definite.",
     "The covariance matrix of the covariates is not positive definite.",
     "The covariance matrix of the tasks conditional on the covariates is not positive "
     "definite.",
     "The scale matrix of the prior distribution is not positive definite."},
    "The patient's value on the covariate \u201c",
    "\u201d is missing.",
    "The calibrated prior distribution needed more than ",
    " draws per iteration: the correlation between the tasks is too close to 1 (use the "
    "standard prior distribution).",
};

}  // namespace

// The reference points to a constant of static lifetime, so it and the views in it stay valid for
// the whole run.
const ReportTexts& ReportTextsFor(ReportLanguage language)
{
    // Any value other than English gets Italian. A third language would need a branch here and in
    // the two selectors below.
    return language == ReportLanguage::English ? kEnglishReport : kItalianReport;
}

const PowerTexts& PowerTextsFor(ReportLanguage language)
{
    return language == ReportLanguage::English ? kEnglishPower : kItalianPower;
}

const RefusalTexts& RefusalTextsFor(ReportLanguage language)
{
    return language == ReportLanguage::English ? kEnglishRefusals : kItalianRefusals;
}

// The lookup key is always Italian, whatever the language asked for. A caption that is already
// English matches nothing and comes back unchanged, so a second call does no harm.
std::string ReportCaption(const std::string& caption, ReportLanguage language)
{
    const ReportTexts& texts = ReportTextsFor(language);
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        // The match is exact, byte for byte, including case, spaces and the closing colon; a
        // caption that differs in one character counts as the user's own.
        if (caption == kItalianReport.inputCaptions[k]) {
            return std::string(texts.inputCaptions[k]);
        }
    }
    if (caption == kItalianReport.noteCaption) {
        return std::string(texts.noteCaption);
    }
    return caption;
}

// Works like ReportCaption with a single key: the program's own title is swapped for the
// language's heading, and with Italian the result equals the argument.
std::string ReportTitle(const std::string& title, ReportLanguage language)
{
    if (title == kItalianReport.programTitle) {
        return std::string(ReportTextsFor(language).programTitle);
    }
    return title;
}

}  // namespace peltaro
