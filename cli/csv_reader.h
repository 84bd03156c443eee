// A reader of comma-separated values as RFC 4180 describes them: fields separated by commas (or
// by semicolons, as spreadsheets with a decimal comma write them), records by CR LF (a lone LF or
// CR is accepted too), fields optionally enclosed in double quotes, inside which separators, line
// breaks and doubled quotes ("") stand for themselves. A UTF-8 byte order mark at the start of the
// input is skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace peltaro::cli {

// The field separator of a file whose first line names its columns: ';' when that line has more
// semicolons than commas outside double quotes, else ','.
char HeaderSeparator(const std::string& input);

class CsvReader {
public:
    enum class Status { Record, End, Error };

    CsvReader(std::istream& in, char separator);

    // Reads the next record into `fields`. Gives End at the end of the input and Error (with a
    // description in `error`) for a malformed record; after an Error the rest of the input is not
    // read.
    Status Next(std::vector<std::string>& fields, std::string& error);

    // Number of the line on which the last record returned began (1-based).
    long long RecordLine() const { return recordLine_; }

private:
    int Get();
    int Peek();
    void ConsumeLineEnd(int ch);

    std::istream& in_;
    char separator_;
    bool started_ = false;
    bool failed_ = false;
    long long line_ = 1;
    long long recordLine_ = 0;
};

}  // namespace peltaro::cli
