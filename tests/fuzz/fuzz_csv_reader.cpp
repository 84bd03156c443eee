// Fuzzes the CSV reader two ways. Whatever the input, the records it reads, written back as
// CSV, read again as the same records. And records cut from the input at two marker bytes,
// written as CSV, read back unchanged, each starting on the line that the written text puts it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv_reader.h"
#include "fuzz_check.h"

namespace {

using Records = std::vector<std::vector<std::string>>;
using peltaro::cli::CsvReader;

using peltaro::fuzz::Fail;
using peltaro::fuzz::Require;

struct Reading {
    Records records;
    std::vector<long long> lines;
    bool failed = false;
};

Reading ReadAll(const std::string& text, char separator)
{
    std::istringstream in(text);
    CsvReader reader(in, separator);
    Reading reading;
    std::vector<std::string> fields;
    std::string error;
    for (;;) {
        const CsvReader::Status status = reader.Next(fields, error);
        if (status == CsvReader::Status::End) {
            break;
        }
        if (status == CsvReader::Status::Error) {
            Require(!error.empty(), "an error without a description");
            reading.failed = true;
            break;
        }
        Require(!fields.empty(), "a record without fields");
        reading.records.push_back(fields);
        reading.lines.push_back(reader.RecordLine());
    }
    return reading;
}

// Writes CSV with CR LF after every record; a field is quoted when it must be (the separator,
// a quote or a line break in it; a byte order mark's first byte at the very start) or when
// quoteAll is set. Also gives the line on which each record starts.
std::string Write(const Records& records, bool quoteAll, char separator,
                  std::vector<long long>& startLines)
{
    std::string out;
    long long line = 1;
    for (const std::vector<std::string>& record : records) {
        startLines.push_back(line);
        for (std::size_t i = 0; i < record.size(); ++i) {
            const std::string& field = record[i];
            if (i > 0) {
                out += separator;
            }
            const bool quote = quoteAll || field.find_first_of(std::string(1, separator) + "\"\r\n") != std::string::npos ||
                               (out.empty() && !field.empty() && field[0] == '\xEF');
            if (!quote) {
                out += field;
                continue;
            }
            out += '"';
            for (std::size_t j = 0; j < field.size(); ++j) {
                const char c = field[j];
                out += c;
                if (c == '"') {
                    out += '"';
                }
                // CR LF, a lone CR and a lone LF each end one line.
                if (c == '\n' || (c == '\r' && (j + 1 == field.size() || field[j + 1] != '\n'))) {
                    ++line;
                }
            }
            out += '"';
        }
        out += "\r\n";
        ++line;
    }
    return out;
}

void CheckRoundTrip(const Records& records, bool quoteAll, char separator)
{
    std::vector<long long> startLines;
    const std::string text = Write(records, quoteAll, separator, startLines);
    const Reading again = ReadAll(text, separator);
    Require(!again.failed, "written CSV was refused");
    Require(again.records == records, "written CSV read back differently");
    Require(again.lines == startLines, "a record read back on the wrong line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as CSV, with the separator its first line suggests.
    const char separator = peltaro::cli::HeaderSeparator(input);
    Require(separator == ',' || separator == ';', "a separator other than comma or semicolon");
    const Reading reading = ReadAll(input, separator);
    for (std::size_t i = 1; i < reading.lines.size(); ++i) {
        Require(reading.lines[i] > reading.lines[i - 1], "record lines do not increase");
    }
    CheckRoundTrip(reading.records, false, separator);

    // The input as records: 0x1E ends a record, 0x1F a field.
    Records records;
    if (!input.empty()) {
        records.emplace_back(1);
        for (const char c : input) {
            if (c == '\x1E') {
                records.emplace_back(1);
            } else if (c == '\x1F') {
                records.back().emplace_back();
            } else {
                records.back().back() += c;
            }
        }
    }
    CheckRoundTrip(records, size > 0 && (data[0] & 1) != 0, size > 0 && (data[0] & 2) != 0 ? ';' : ',');
    return 0;
}
