#include "analysis/bayesian_report.h"

#include "analysis/number_text.h"

namespace peltaro {

std::string FormatDiscrepancyP(double p, char decimalSeparator)
{
    if (p < 0.001) {
        return std::string("< 0") + decimalSeparator + "001";
    }
    return FormatFixed(p, 1, 3, decimalSeparator);
}

std::string FormatCovariateValue(double value, char decimalSeparator)
{
    std::string text = FormatFixed(value, 1, 4, decimalSeparator);
    const std::size_t mark = text.find(decimalSeparator);
    if (mark != std::string::npos) {
        std::size_t end = text.size();
        while (end > mark + 1 && text[end - 1] == '0') {
            --end;
        }
        if (end == mark + 1) {
            end = mark;
        }
        text.resize(end);
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::vector<std::string> CovariateReportLines(const BayesianAnalysis& bayes,
                                              char decimalSeparator)
{
    std::vector<std::string> lines;
    if (bayes.Covariates.Count() == 0) {
        return lines;
    }
    const auto value = [&](double v) { return FormatCovariateValue(v, decimalSeparator); };
    const auto f2 = [&](double v) { return FormatFixed(v, 1, 2, decimalSeparator); };
    lines.emplace_back(" COVARIATE:");
    for (const Covariate& covariate : bayes.Covariates.Covariates) {
        lines.push_back("  " + covariate.Name + ": media dei controlli = " + value(covariate.Mean) +
                        ", DS = " + value(covariate.Sd) + ", paziente = " +
                        value(covariate.Patient));
    }
    lines.push_back(" Punteggi attesi nei controlli con le covariate del paziente: X = " +
                    f2(bayes.PredictedX) + " (DS condizionata = " + f2(bayes.ConditionalSdX) +
                    "), Y = " + f2(bayes.PredictedY) + " (DS condizionata = " +
                    f2(bayes.ConditionalSdY) + ")");
    lines.push_back(" Punteggi z condizionati del paziente: X = " + f2(bayes.ConditionalZX) +
                    ", Y = " + f2(bayes.ConditionalZY));
    return lines;
}

std::vector<std::string> BayesianReportLines(const BayesianAnalysis& bayes,
                                             char decimalSeparator)
{
    const char separator = decimalSeparator;
    const auto f2 = [&](double v) { return FormatFixed(v, 1, 2, separator); };
    const auto f4 = [&](double v) { return FormatFixed(v, 1, 4, separator); };
    const auto f5 = [&](double v) { return FormatFixed(v, 1, 5, separator); };
    const auto f6 = [&](double v) { return FormatFixed(v, 1, 6, separator); };
    const std::string run = "(M = " + std::to_string(bayes.Settings.Iterations) +
                            " iterazioni, seme = " + std::to_string(bayes.Settings.Seed) + ")";

    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.emplace_back(" RISULTATI DEL METODO BAYESIANO (stime Monte Carlo riproducibili):");
    if (bayes.CovariateCount > 0) {
        lines.push_back(" Confronto con i controlli di pari covariate (k = " +
                        std::to_string(bayes.CovariateCount) +
                        "): punteggi attesi del paziente X = " + f2(bayes.PredictedX) +
                        ", Y = " + f2(bayes.PredictedY));
        if (bayes.CovariatesUnusual) {
            lines.emplace_back(" ATTENZIONE: i valori del paziente nelle covariate cadono oltre il"
                               " 99,9% della distribuzione dei controlli");
        }
        const std::vector<std::string> covariateLines = CovariateReportLines(bayes, separator);
        if (!covariateLines.empty()) {
            lines.emplace_back("");
            lines.insert(lines.end(), covariateLines.begin(), covariateLines.end());
        }
    }
    lines.emplace_back("");

    const auto deficitLines = [&](const BayesDeficitResult& deficit, const char* task) {
        lines.push_back(std::string(" Test bayesiano per il deficit nel compito ") + task + " " +
                        run + ":");
        lines.push_back(" Risultato: p(una-coda)= " + f5(deficit.POneTailed) +
                        ", df = " + std::to_string(deficit.Df) + ", z = " + f2(deficit.Z) +
                        " (95% ICr = " + f2(deficit.ZLower) + " to " + f2(deficit.ZUpper) + ")");
        lines.emplace_back(" Stima della percentuale della popolazione di controllo che evidenzia un"
                           " punteggio inferiore del");
        lines.push_back(std::string(" paziente nel compito ") + task + " = " + f6(deficit.Percent) +
                        "% (95% ICr = " + f2(deficit.PercentLower) + "% to " +
                        f2(deficit.PercentUpper) + "% )");
        lines.emplace_back(" ");
    };
    deficitLines(bayes.DeficitX, "X");
    deficitLines(bayes.DeficitY, "Y");

    const BayesDiscrepancyResult& d = bayes.Discrepancy;
    const bool calibrated = bayes.Settings.Prior == BayesPrior::Calibrated;
    lines.push_back(std::string(" Test bayesiano per la discrepanza tra i compiti X e Y (") +
                    (bayes.Choice == TestChoice::RevisedStandardized ? "differenze standardizzate"
                                                                      : "differenze non "
                                                                        "standardizzate") +
                    ") " + run + ":");
    if (calibrated) {
        lines.push_back(" Distribuzione a priori calibrata, tasso di accettazione = " +
                        f2(100 * d.Acceptance) + "%");
    } else {
        lines.emplace_back(" Distribuzione a priori standard");
    }
    lines.push_back(" Risultato: p(due-code)= " + FormatDiscrepancyP(d.PTwoTailed, separator) +
                    " (errore Monte Carlo = " + f4(d.PMcse) + "), z = " + f2(d.Z) +
                    " (95% ICr = " + f2(d.ZLower) + " to " + f2(d.ZUpper) + ")");
    lines.emplace_back(" Stima della percentuale della popolazione del campione normativo con"
                       " discrepanza maggiore ");
    lines.push_back(" del paziente = " + f2(d.Percent) + "% (95% ICr = " + f2(d.PercentLower) +
                    "% to " + f2(d.PercentUpper) + "% )");
    lines.emplace_back(" ");

    switch (bayes.Verdict) {
    case DissociationVerdict::Strong:
        lines.emplace_back(" RISULTATO (metodo bayesiano): Il pattern della performance del paziente"
                           " corrisponde ai criteri di una dissociazione FORTE");
        break;
    case DissociationVerdict::Classical:
        lines.emplace_back(" RISULTATO (metodo bayesiano): Il pattern della performance del paziente"
                           " corrisponde ai criteri di una ");
        lines.emplace_back("            dissociazione CLASSICA");
        break;
    case DissociationVerdict::Neither:
        lines.emplace_back(" RISULTATO (metodo bayesiano): il paziente non rispecchia i criteri di"
                           " una dissociazione forte o classica ");
        break;
    }
    return lines;
}

}  // namespace peltaro
