#include "analysis/report.h"

#include "analysis/number_text.h"

namespace peltaro {

namespace {

bool IsTrimmed(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte <= 0x20 || byte == 0x7F;  // spaces and control characters
}

}  // namespace

std::string FormatInputLine(const std::string& caption, const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = caption.size();
    while (first < last && IsTrimmed(caption[first])) {
        ++first;
    }
    while (last > first && IsTrimmed(caption[last - 1])) {
        --last;
    }
    const std::string trimmed = caption.substr(first, last - first);
    if (trimmed.empty()) {
        return " Unnamed input = " + text;
    }
    const std::size_t colon = trimmed.rfind(':');
    if (colon == std::string::npos) {
        return " Unnamed input X = " + caption + text;
    }
    std::string line = " ";
    line.append(trimmed, 0, colon).append("= ").append(text);
    return line;
}

std::vector<std::string> BuildReportLines(const ComputeRequest& request,
                                          const AnalysisResult& result, bool resultsTextEmpty)
{
    const char separator = request.decimalSeparator;
    const auto f3 = [&](double v) { return FormatFixed(v, 1, 3, separator); };
    const auto f5 = [&](double v) { return FormatFixed(v, 1, 5, separator); };
    const auto f6 = [&](double v) { return FormatFixed(v, 1, 6, separator); };

    std::vector<std::string> lines;
    if (!resultsTextEmpty) {
        lines.emplace_back(ReportSeparator);
    }
    lines.emplace_back("");
    lines.push_back(request.programTitle);
    lines.emplace_back("");

    if (!request.noteLines.empty()) {
        lines.push_back(" " + request.noteCaption + " " + request.noteLines.front());
        for (std::size_t i = 1; i < request.noteLines.size(); ++i) {
            lines.push_back(std::string(15, ' ') + request.noteLines[i]);
        }
        lines.emplace_back(" ");
    }

    lines.emplace_back(" INPUTS:");
    for (const InputField& input : request.inputs) {
        if (input.shown) {
            lines.push_back(FormatInputLine(input.caption, input.text));
        }
    }
    // A data grid or a correlation matrix would be listed between these two empty lines; this
    // configuration has neither.
    lines.emplace_back("");
    lines.emplace_back("");

    lines.emplace_back(" OUTPUTS:");
    lines.push_back(" Punteggio del soggetto al test X espresso in punti z = " + f3(result.ZX));
    lines.push_back(" Punteggio del soggetto al test Y espresso in punti z = " + f3(result.ZY));
    lines.emplace_back("");

    const std::string diffTest = " t = " + f3(result.DiffT) +
                                 ", p(due-code)= " + f5(result.DiffPTwoTailed) +
                                 ", df = " + std::to_string(result.DiffDf);
    if (request.testChoice == TestChoice::RevisedStandardized) {
        lines.emplace_back(" Risultati dall'applicazione del test delle differenze standardizzate"
                           " - rivisto (Venmarck & Olbruster,");
        lines.emplace_back(" 2005) per confrontare la discrepanze del paziente con il campione di"
                           " controllo : ");
        lines.push_back(diffTest);
        lines.emplace_back("");
        lines.emplace_back(" Stima della percentuale della popolazione del campione normativo con"
                           " discrepanza maggiore ");
        lines.push_back(" del paziente = " + f6(result.DiffPercent) + "%  ");
    } else {
        lines.emplace_back(" Risultati dall'applicazione del test delle differenze non"
                           " standardizzate (Venmarck & Olbruster,");
        lines.emplace_back(" 2005) per confrontare la discrepanze del paziente con il campione di"
                           " controllo:");
        lines.push_back(diffTest);
        lines.emplace_back("");
        lines.emplace_back(" Stima della percentuale della popolazione del campione normativo con"
                           " discrepanza maggiore ");
        lines.push_back(" del paziente =" + f6(result.DiffPercent) + "% (95% CI = " +
                        f6(result.DiffLower) + "% to " + f6(result.DiffUpper) + "% )");
    }
    lines.emplace_back("");

    lines.emplace_back(" RISULTATI DALL'APPLICAZIONE DEI CRITERI PER LE DISSOCIAZIONI"
                       " (RIVISTI)(Venmarck & Olbruster, in");
    lines.emplace_back(" 2005):");
    const auto deficitLines = [&](const DeficitResult& deficit, const char* task,
                                  const char* estimateLine) {
        lines.push_back(std::string(" Test di Venmarck & Pemsley (1998) per verificare il deficit"
                                    " nel compito ") + task + ":");
        lines.push_back(" Risultato: t = " + f3(deficit.T) + ", p(una-coda)= " +
                        f5(deficit.POneTailed) + ", df = " + std::to_string(deficit.Df));
        lines.emplace_back(estimateLine);
        lines.push_back(std::string(" paziente nel compito ") + task + " = " +
                        f6(deficit.Percent) + "% (95% CI = " + f6(deficit.Lower) + "% to " +
                        f6(deficit.Upper) + "% )");
        lines.emplace_back(" ");
    };
    deficitLines(result.DeficitX, "X",
                 " Stima della percentuale della popolazione di controllo che evidenzia un"
                 " punteggio inferiore del ");
    deficitLines(result.DeficitY, "Y",
                 " Stima della percentuale della popolazione di controllo che evidenzia un"
                 " punteggio inferiore del");

    switch (result.Verdict) {
    case DissociationVerdict::Strong:
        lines.emplace_back(" RISULTATO: Il pattern della performance del paziente corrisponde ai"
                           " criteri di una dissociazione FORTE");
        break;
    case DissociationVerdict::Classical:
        lines.emplace_back(" RISULTATO: Il pattern della performance del paziente corrisponde ai"
                           " criteri di una ");
        lines.emplace_back("            dissociazione CLASSICA");
        break;
    case DissociationVerdict::Neither:
        lines.emplace_back(" RISULTATO: il paziente non rispecchia i criteri di una dissociazione"
                           " forte o classica ");
        break;
    }
    return lines;
}

}  // namespace peltaro
