/*
 * Writes a control sample as CSV text, reads it back, checks it, and converts its covariates to
 * numbers for the analysis. Reading goes from a separator guess to records, then to a map of
 * column names, then to a sample of texts, and ends in the same check that a caller can run on a
 * sample of its own. The first fault found ends the work and is returned as a value. The covariate
 * column prefixes are spelled out in both the writer and the reader, so a change to one needs the
 * same change to the other.
 */
#include "samples/control_sample.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>

#include "analysis/compute_request.h"
#include "analysis/covariates.h"
#include "analysis/input_validation.h"
#include "analysis/user_feedback.h"

namespace peltaro {

namespace {

constexpr std::string_view kNameColumn = "name";
constexpr std::string_view kDescriptionColumn = "description";

// The worksheet's messages break lines with '\r'; a fault's text is one line.
std::string OneLine(const std::string& text)
{
    std::string out;
    bool space = false;
    for (const char ch : text) {
        if (ch == '\r' || ch == '\n') {
            // A break only notes that a space is due, and the space is written when another
            // character follows. Runs of breaks therefore give one space and those at the ends
            // give none: "\rA\r\nB\r" becomes "A B".
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
            space = false;
        }
        out += ch;
    }
    return out;
}

bool HasControlCharacter(std::string_view text, bool lineBreaksAllowed)
{
    return std::any_of(text.begin(), text.end(), [&](char ch) {
        // Where char is signed, the bytes of accented letters are negative and would pass for
        // values below 32, so the comparison is made on the unsigned byte.
        const auto byte = static_cast<unsigned char>(ch);
        if (lineBreaksAllowed && (ch == '\n' || ch == '\r' || ch == '\t')) {
            return false;
        }
        return byte < 32 || byte == 127;
    });
}

bool IsBlank(std::string_view text)
{
    // An empty text counts as blank, since all_of is true on an empty range.
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' ' || ch == '\t'; });
}

std::string CovariateLabel(const SampleCovariate& covariate, std::size_t j)
{
    // Positions count from 0 but labels from 1: j = 0 with the name "age" gives "C1 (age)".
    const std::string number = "C" + std::to_string(j + 1);
    return covariate.Name.empty() ? number : number + " (" + covariate.Name + ")";
}

// Reads a covariate's value with the worksheet's number grammar; a refusal names the value.
std::optional<double> CovariateValue(const std::string& text, const std::string& caption,
                                     std::string& refusal)
{
    // A value can be refused in two ways, by the parser's flag or by an exception. Both end in the
    // keeper's text, and `refusal` is written only when nothing is returned.
    FirstWarningKeeper warning;
    try {
        const ParsedInput parsed = ParseInputValue(text, caption, warning);
        if (!parsed.ParseFailed) {
            return parsed.Value;
        }
    } catch (const std::exception& overflow) {
        warning.ShowWarning(std::string(overflow.what()) + ".");
    }
    refusal = OneLine(warning.text);
    return std::nullopt;
}

// The lowercase column name of covariate value `what` (meanC, sdC, ...) for covariate j >= 1.
std::string CovariateColumn(std::string_view what, std::size_t j)
{
    return std::string(what) + std::to_string(j);
}

std::string PairColumn(std::size_t i, std::size_t j)
{
    // Both indices count from 1, and callers pass the earlier covariate first: (1, 2) gives
    // "rC1C2". The reader looks for that order only, so "rC2C1" would be an unknown column.
    return "rC" + std::to_string(i) + "C" + std::to_string(j);
}

// One CSV field as written: quoted when it holds the separator, a quote, a line break, or space
// at either end (which a reader might trim).
std::string CsvField(const std::string& text)
{
    // The semicolon forces quotes too, although the writer separates fields with commas.
    const bool quoted = text.find_first_of(",;\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) {
        return text;
    }
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"') {
            // A quote inside the field is doubled, which is how SplitRecords tells it from the
            // closing one: a"b is written as "a""b".
            out += '"';
        }
        out += ch;
    }
    out += '"';
    return out;
}

struct CsvRecord {
    std::vector<std::string> fields;
    // The line on which the record starts; a quoted field can carry the record over several more
    // lines.
    long long line = 1;
};

// Splits the text into records (RFC 4180: quoted fields may hold separators, line breaks and
// doubled quotes). Blank lines are skipped. Gives the fault of malformed text.
std::optional<SampleFault> SplitRecords(std::string_view text, char separator,
                                        std::vector<CsvRecord>& records)
{
    std::size_t i = 0;
    long long line = 1;
    // Must be called with `at` on a CR or LF. It steps past the whole line end, so CR LF advances
    // the line count by one, not two.
    const auto lineEnd = [&](std::size_t& at) {
        // CR LF, LF or a lone CR end a line.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++at;
        }
        ++at;
        ++line;
    };
    while (i < text.size()) {
        // Tested only where a record would start. A line that holds just spaces is not blank here:
        // it becomes a record with one field.
        if (text[i] == '\r' || text[i] == '\n') {
            lineEnd(i);  // a blank line
            continue;
        }
        CsvRecord record;
        record.line = line;
        std::string field;
        // Each pass reads one field, and a separator after it always leads to another pass. "a,"
        // therefore gives two fields, the second empty, even at the end of the text.
        for (;;) {
            if (i < text.size() && text[i] == '"') {
                // An unclosed quote is noticed only at the end of the text, so the fault reports
                // the line where the quote opened.
                const long long quoteLine = line;
                ++i;
                for (;;) {
                    if (i == text.size()) {
                        return SampleFault{"virgolette non chiuse", quoteLine};
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line breaks inside quotes stay in the field as they are, but must still be
                    // counted. CR LF is counted at its LF, and a CR counts only when no LF follows
                    // it.
                    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() ||
                                                                text[i + 1] != '\n'))) {
                        ++line;
                    }
                    field += text[i++];
                }
                // Only a separator, a line break or the end of the text may follow the closing
                // quote, so even a space between the quote and the separator is refused.
                if (i < text.size() && text[i] != separator && text[i] != '\r' &&
                    text[i] != '\n') {
                    return SampleFault{"testo dopo le virgolette di chiusura di un campo", line};
                }
            } else {
                while (i < text.size() && text[i] != separator && text[i] != '\r' &&
                       text[i] != '\n') {
                    if (text[i] == '"') {
                        return SampleFault{"virgolette dentro un campo senza virgolette", line};
                    }
                    field += text[i++];
                }
            }
            record.fields.push_back(std::move(field));
            // A moved-from string has an unspecified content, so it is emptied before the next
            // field is appended to it.
            field.clear();
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        // The last record may end with the text instead of a line break.
        if (i < text.size()) {
            lineEnd(i);
        }
        records.push_back(std::move(record));
    }
    return std::nullopt;
}

char SeparatorOf(std::string_view text)
{
    // Only the first line is counted, because a description in the row may hold either character.
    // Without a line break, `end` is npos and substr takes the whole text. A tie, as with a single
    // column, gives the comma.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view header = text.substr(0, end);
    const auto commas = std::count(header.begin(), header.end(), ',');
    const auto semicolons = std::count(header.begin(), header.end(), ';');
    return semicolons > commas ? ';' : ',';
}

std::string Stripped(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Without this return, a text of blanks alone would reach substr with npos as its start, which
    // throws.
    if (first == std::string::npos) {
        return "";
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// The name and description come first, so their faults hide those of the values. These faults
// leave Input at 0, as they belong to no worksheet input.
std::optional<SampleFault> CheckControlSample(const ControlSample& sample, char decimalSeparator)
{
    if (IsBlank(sample.Name)) {
        return SampleFault{"il nome del campione \u00e8 vuoto"};
    }
    if (HasControlCharacter(sample.Name, false)) {
        return SampleFault{"il nome del campione contiene caratteri di controllo"};
    }
    if (HasControlCharacter(sample.Description, true)) {
        return SampleFault{"la descrizione contiene caratteri di controllo"};
    }
    return CheckSampleValues(sample, decimalSeparator);
}

std::optional<SampleFault> CheckSampleValues(const ControlSample& sample, char decimalSeparator)
{

    // The worksheet's own reading of inputs 1 to 6, in its order and with its texts; the
    // patient's two scores stand in as zeros.
    std::array<std::string, kInputSlots> texts{};
    std::copy(sample.Controls.begin(), sample.Controls.end(), texts.begin());
    texts[6] = "0";
    texts[7] = "0";
    const CaseReading reading =
        ReadCaseRecord(MakeComputeRequest(texts, {}, TestChoice::RevisedStandardized,
                                          decimalSeparator));
    if (reading.FailedInput != 0) {
        SampleFault fault{OneLine(reading.Refusal)};
        // The number of the refused input goes along with the text, so the caller can tell which
        // of the controls is at fault.
        fault.Input = reading.FailedInput;
        return fault;
    }

    const std::size_t k = sample.Covariates.size();
    if (k > static_cast<std::size_t>(kMaxCovariates)) {
        return SampleFault{"pi\u00f9 di " + std::to_string(kMaxCovariates) + " covariate"};
    }
    std::string refusal;
    for (std::size_t j = 0; j < k; ++j) {
        const SampleCovariate& covariate = sample.Covariates[j];
        const std::string label = CovariateLabel(covariate, j);
        if (HasControlCharacter(covariate.Name, false)) {
            return SampleFault{"il nome della covariata " + label +
                               " contiene caratteri di controllo"};
        }
        // This has to precede the loop over the earlier covariates below, which reads
        // CorrEarlier[i] for each i < j without a bounds check.
        if (covariate.CorrEarlier.size() != j) {
            return SampleFault{"la covariata " + label + " non ha " + std::to_string(j) +
                               " correlazioni con le covariate precedenti"};
        }
        // This lambda and `correlation` leave the reason for an empty result in the shared
        // `refusal`, so it has to be read before another value is tried.
        const auto value = [&](const std::string& text, const std::string& what) {
            return CovariateValue(text, what + " della covariata " + label + ":", refusal);
        };
        const std::optional<double> mean = value(covariate.Mean, "Media");
        if (!mean) {
            return SampleFault{refusal};
        }
        const std::optional<double> sd = value(covariate.Sd, "Deviazione standard");
        if (!sd) {
            return SampleFault{refusal};
        }
        FirstWarningKeeper range;
        if (!CheckStandardDeviation("Deviazione standard della covariata " + label + ":", *sd,
                                    decimalSeparator, range)) {
            return SampleFault{OneLine(range.text)};
        }
        // Two stages: the text must first parse as a number, then the number must pass the
        // correlation check. Either failure gives an empty result with its own text in `refusal`.
        const auto correlation = [&](const std::string& text,
                                     const std::string& with) -> std::optional<double> {
            const std::string caption = "Correlazione tra " + with + " e la covariata " + label + ":";
            const std::optional<double> r = CovariateValue(text, caption, refusal);
            if (!r) {
                return std::nullopt;
            }
            FirstWarningKeeper bound;
            if (!CheckCorrelation(caption, *r, decimalSeparator, bound)) {
                refusal = OneLine(bound.text);
                return std::nullopt;
            }
            return r;
        };
        const std::optional<double> rX = correlation(covariate.CorrX, "il test X");
        if (!rX) {
            return SampleFault{refusal};
        }
        const std::optional<double> rY = correlation(covariate.CorrY, "il test Y");
        if (!rY) {
            return SampleFault{refusal};
        }
        for (std::size_t i = 0; i < j; ++i) {
            const std::optional<double> r =
                correlation(covariate.CorrEarlier[i],
                            "la covariata " + CovariateLabel(sample.Covariates[i], i));
            if (!r) {
                return SampleFault{refusal};
            }
        }
    }
    // Correlations that are acceptable one by one can still contradict each other: with r(X,Y) =
    // 0.9, r(X,C1) = 0.9 and r(Y,C1) = -0.9 the determinant is 1 - 1.458 - 2.43 = -2.888. The
    // check comes last because the conversion to numbers relies on texts that have already parsed.
    // The refusal arrives as an exception and is turned into a fault.
    if (k > 0) {
        const CovariateData full = SampleCovariateData(sample, {});
        try {
            CheckCorrelationMatrix(reading.Record.CorrXY, full);
        } catch (const std::exception& refused) {
            return SampleFault{OneLine(refused.what())};
        }
    }
    return std::nullopt;
}

std::string ControlSampleFileText(const ControlSample& sample)
{
    // `header` and `row` grow in step: each push to one needs a push to the other, since the
    // reader pairs them by position and refuses rows of another length.
    std::vector<std::string> header{std::string(kNameColumn), std::string(kDescriptionColumn)};
    std::vector<std::string> row{sample.Name, sample.Description};
    for (std::size_t c = 0; c < kSampleControls; ++c) {
        header.emplace_back(kSampleControlColumns[c]);
        row.push_back(sample.Controls[c]);
    }
    for (std::size_t j = 0; j < sample.Covariates.size(); ++j) {
        const SampleCovariate& covariate = sample.Covariates[j];
        const std::size_t number = j + 1;
        // The first entry spells out the pair type and the bare braces after it take that type.
        // The values are pointers, so no text is copied until it enters the row.
        for (const auto& [what, value] :
             {std::pair<std::string_view, const std::string*>{"nameC", &covariate.Name},
              {"meanC", &covariate.Mean},
              {"sdC", &covariate.Sd},
              {"rXC", &covariate.CorrX},
              {"rYC", &covariate.CorrY}}) {
            header.push_back(CovariateColumn(what, number));
            row.push_back(*value);
        }
        // The third covariate adds rC1C3 and rC2C3 here; the first adds nothing.
        for (std::size_t i = 0; i < covariate.CorrEarlier.size(); ++i) {
            header.push_back(PairColumn(i + 1, number));
            row.push_back(covariate.CorrEarlier[i]);
        }
    }
    std::string text;
    for (const std::vector<std::string>* line : {&header, &row}) {
        for (std::size_t f = 0; f < line->size(); ++f) {
            // The comma goes before each field but the first. One after the last field would be
            // read back as an extra empty field.
            if (f > 0) {
                text += ',';
            }
            text += CsvField((*line)[f]);
        }
        text += '\n';
    }
    return text;
}

SampleReading ReadControlSampleText(std::string_view text, char decimalSeparator)
{
    SampleReading reading;
    // Returns the reading with its Sample still empty. Sample is filled only in the last step of
    // the function, so a caller can take its presence as success.
    const auto fail = [&](std::string message, long long line, int input = 0) {
        reading.Fault = SampleFault{std::move(message), line, input};
        return reading;
    };
    // Left in place, the mark would become part of the first column's name, and an opening quote
    // after it would not be at the start of its field. On a text shorter than three bytes substr
    // just gives less.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    const char separator = SeparatorOf(text);
    std::vector<CsvRecord> records;
    if (const std::optional<SampleFault> malformed = SplitRecords(text, separator, records)) {
        reading.Fault = *malformed;
        return reading;
    }
    if (records.empty()) {
        return fail("il file \u00e8 vuoto", 0);
    }
    const CsvRecord& header = records.front();
    if (records.size() < 2) {
        return fail("il file non contiene la riga del campione dopo l'intestazione",
                    header.line);
    }
    if (records.size() > 2) {
        // The third record is the first surplus row, so its line is the one reported.
        return fail("il file contiene pi\u00f9 di una riga di dati", records[2].line);
    }
    const CsvRecord& row = records[1];

    std::map<std::string, std::size_t> columnOf;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = Stripped(header.fields[i]);
        // emplace keeps the first position and reports the repeat. Names are compared stripped but
        // case-sensitive, and two columns without a name count as a repeat too.
        if (!columnOf.emplace(name, i).second) {
            return fail("l'intestazione nomina due volte la colonna \u00ab" + name + "\u00bb",
                        header.line);
        }
    }
    std::vector<bool> used(header.fields.size(), false);
    // Looking a column up also marks it as known, and the loop near the end refuses those left
    // unmarked. An optional column must therefore be looked up even when its value is not going to
    // be used.
    const auto column = [&](const std::string& name) -> std::optional<std::size_t> {
        const auto found = columnOf.find(name);
        if (found == columnOf.end()) {
            return std::nullopt;
        }
        used[found->second] = true;
        return found->second;
    };
    std::string missing;
    std::array<std::size_t, kSampleControls> controlColumns{};
    const std::optional<std::size_t> nameColumn = column(std::string(kNameColumn));
    if (!nameColumn) {
        missing = std::string(kNameColumn);
    }
    for (std::size_t c = 0; c < kSampleControls; ++c) {
        const std::optional<std::size_t> found = column(std::string(kSampleControlColumns[c]));
        if (!found) {
            // Absent columns are gathered, not refused one at a time, so the user gets the whole
            // list in one message.
            missing += (missing.empty() ? "" : ", ") + std::string(kSampleControlColumns[c]);
        } else {
            controlColumns[c] = *found;
        }
    }
    if (!missing.empty()) {
        return fail("all'intestazione mancano le colonne " + missing, header.line);
    }
    const std::optional<std::size_t> descriptionColumn = column(std::string(kDescriptionColumn));
    // The column positions come from the header, so the row must be known to be as long before any
    // of them is used as an index into it.
    if (row.fields.size() != header.fields.size()) {
        return fail("la riga ha " + std::to_string(row.fields.size()) +
                        " campi dove l'intestazione ne ha " +
                        std::to_string(header.fields.size()),
                    row.line);
    }

    // A decimal comma, as a spreadsheet writes it beside ';', reads as the point.
    const auto value = [&](std::size_t index) {
        // With ';' as separator "0,6" becomes "0.6"; with ',' the stripped text is kept as it
        // stands. The name and description do not pass through here, so their commas survive.
        std::string field = Stripped(row.fields[index]);
        if (separator == ';') {
            std::replace(field.begin(), field.end(), ',', '.');
        }
        return field;
    };

    ControlSample sample;
    sample.Name = Stripped(row.fields[*nameColumn]);
    if (descriptionColumn) {
        sample.Description = row.fields[*descriptionColumn];
    }
    for (std::size_t c = 0; c < kSampleControls; ++c) {
        sample.Controls[c] = value(controlColumns[c]);
    }

    // Covariates 1, 2, ... as long as their mean is given; one given after a missing one is a
    // gap.
    bool ended = false;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(kMaxCovariates); ++j) {
        const std::optional<std::size_t> meanColumn = column(CovariateColumn("meanC", j));
        // A covariate counts as given when its mean column exists and holds more than blanks.
        const bool present = meanColumn && !value(*meanColumn).empty();
        std::vector<std::string> needed = {CovariateColumn("sdC", j), CovariateColumn("rXC", j),
                                           CovariateColumn("rYC", j)};
        for (std::size_t i = 1; i < j; ++i) {
            needed.push_back(PairColumn(i, j));
        }
        // The lookups run before the test of `present`, so the columns of a covariate left empty
        // are marked as known. A header that lists meanC2 and sdC2 above empty cells is then
        // accepted, and the sample simply has no second covariate.
        std::vector<std::optional<std::size_t>> found;
        for (const std::string& name : needed) {
            found.push_back(column(name));
        }
        const std::optional<std::size_t> nameOfCovariate = column(CovariateColumn("nameC", j));
        if (!present) {
            // The loop goes on after the first absent covariate, to mark the columns of later ones
            // and to catch a gap: an empty meanC1 beside a filled meanC2 is refused at j = 2.
            ended = true;
            continue;
        }
        if (ended) {
            return fail("la covariata C" + std::to_string(j) + " segue una covariata mancante",
                        row.line);
        }
        SampleCovariate covariate;
        if (nameOfCovariate) {
            covariate.Name = Stripped(row.fields[*nameOfCovariate]);
        }
        covariate.Mean = value(*meanColumn);
        std::string lacking;
        for (std::size_t n = 0; n < needed.size(); ++n) {
            if (!found[n]) {
                lacking += (lacking.empty() ? "" : ", ") + needed[n];
            }
        }
        if (!lacking.empty()) {
            return fail("all'intestazione mancano le colonne " + lacking, header.line);
        }
        // `found` follows the order of `needed`: SD, the correlations with X and Y, then from
        // position 3 those with earlier covariates. For j = 3, positions 3 and 4 are rC1C3 and
        // rC2C3, the two entries that CheckSampleValues expects. The optionals may be dereferenced
        // only because a lacking column has returned above.
        covariate.Sd = value(*found[0]);
        covariate.CorrX = value(*found[1]);
        covariate.CorrY = value(*found[2]);
        for (std::size_t n = 3; n < found.size(); ++n) {
            covariate.CorrEarlier.push_back(value(*found[n]));
        }
        sample.Covariates.push_back(std::move(covariate));
    }
    // This must follow all the lookups. Columns of covariates numbered above kMaxCovariates are
    // never looked up, so they are refused here as well.
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            return fail("colonna sconosciuta \u00ab" + Stripped(header.fields[i]) + "\u00bb",
                        header.line);
        }
    }
    // The check knows nothing of files and leaves the line at 0, so the row's line is added here
    // while the text and input number are passed on.
    if (const std::optional<SampleFault> refused = CheckControlSample(sample, decimalSeparator)) {
        return fail(refused->Text, row.line, refused->Input);
    }
    reading.Sample = std::move(sample);
    return reading;
}

std::string SampleValueText(double value)
{
    // Tiny values are longer still, as 5e-324 takes 326 characters, and they fit too.
    char buffer[400];  // the longest fixed form of a double has 309 digits before the point
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc{}) {
        return "";
    }
    // to_chars writes no terminating null, so the string is built from the two pointers.
    return std::string(buffer, end);
}

std::string SampleFaultMessage(const std::string& fileName, const SampleFault& fault)
{
    std::string text = "\u00ab" + fileName + "\u00bb";
    if (fault.Line > 0) {
        text += ", riga " + std::to_string(fault.Line);
    }
    return text + ": " + fault.Text;
}

CovariateData SampleCovariateData(const ControlSample& sample,
                                  const std::vector<std::optional<double>>& patientValues)
{
    CovariateData data;
    const std::size_t k = sample.Covariates.size();
    // Correctly rounded, as the command line reads the same values in covariate columns; a
    // text the conversion does not take whole (a lone point) has the worksheet's value.
    const auto number = [](const std::string& text) {
        // from_chars skips no spaces, so they are removed first. It also refuses a leading plus
        // sign, and such a text goes on to ParseInputValue below.
        std::string compact;
        for (const char ch : text) {
            if (ch != ' ') {
                compact += ch;
            }
        }
        double value = 0;
        const char* end = compact.data() + compact.size();
        const auto [ptr, error] = std::from_chars(compact.data(), end, value);
        if (error == std::errc{} && ptr == end) {
            return value;
        }
        FirstWarningKeeper ignored;
        return ParseInputValue(text, "", ignored).Value;
    };
    // A k by k matrix stored row by row, with entry (i, j) at i * k + j. For k = 3 the diagonal is
    // at 0, 4 and 8, and the pair i = 0, j = 2 fills positions 2 and 6, which keeps the matrix
    // symmetric.
    data.CorrBetween.assign(k * k, 0.0);
    for (std::size_t j = 0; j < k; ++j) {
        const SampleCovariate& covariate = sample.Covariates[j];
        // The list may be shorter than the covariates; CheckSampleValues passes an empty one,
        // which leaves each patient value missing.
        const std::optional<double> patient =
            j < patientValues.size() ? patientValues[j] : std::nullopt;
        const std::string name = covariate.Name.empty()
                                     ? DefaultCovariateName(static_cast<int>(j) + 1)
                                     : covariate.Name;
        data.Covariates.push_back(
            Covariate{number(covariate.Mean), number(covariate.Sd), patient, name});
        data.CorrX.push_back(number(covariate.CorrX));
        data.CorrY.push_back(number(covariate.CorrY));
        data.CorrBetween[j * k + j] = 1.0;
        // The second bound keeps the read inside CorrEarlier when it is shorter than j; pairs
        // without a text keep the 0.0 set above.
        for (std::size_t i = 0; i < j && i < covariate.CorrEarlier.size(); ++i) {
            const double r = number(covariate.CorrEarlier[i]);
            data.CorrBetween[i * k + j] = r;
            data.CorrBetween[j * k + i] = r;
        }
    }
    return data;
}

}  // namespace peltaro
