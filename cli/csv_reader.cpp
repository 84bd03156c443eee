#include "cli/csv_reader.h"

#include <string>

namespace peltaro::cli {

namespace {

constexpr int kEof = std::char_traits<char>::eof();

}  // namespace

char HeaderSeparator(const std::string& input)
{
    long commas = 0;
    long semicolons = 0;
    bool quoted = false;
    for (const char ch : input) {
        if (ch == '"') {
            quoted = !quoted;  // a doubled quote toggles twice
        } else if (!quoted && (ch == '\r' || ch == '\n')) {
            break;
        } else if (!quoted && ch == ',') {
            ++commas;
        } else if (!quoted && ch == ';') {
            ++semicolons;
        }
    }
    return semicolons > commas ? ';' : ',';
}

CsvReader::CsvReader(std::istream& in, char separator) : in_(in), separator_(separator) {}

int CsvReader::Get()
{
    return in_.get();
}

int CsvReader::Peek()
{
    return in_.peek();
}

void CsvReader::ConsumeLineEnd(int ch)
{
    if (ch == '\r' && Peek() == '\n') {
        Get();
    }
    ++line_;
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields, std::string& error)
{
    fields.clear();
    if (failed_) {
        return Status::End;
    }
    if (!started_) {
        started_ = true;
        // Skip a UTF-8 byte order mark, as spreadsheets write one.
        if (Peek() == 0xEF) {
            Get();
            if (Get() != 0xBB || Get() != 0xBF) {
                failed_ = true;
                error = "invalid byte order mark";
                return Status::Error;
            }
        }
    }
    if (Peek() == kEof) {
        return Status::End;
    }
    recordLine_ = line_;

    // One field per pass; a separator leads to the next pass, a line end or the end of the input
    // closes the record (so a separator at the end of a line opens an empty last field).
    for (;;) {
        std::string field;
        int ch = Get();
        if (ch == '"') {
            for (;;) {
                ch = Get();
                if (ch == kEof) {
                    failed_ = true;
                    error = "quoted field not closed before the end of the input";
                    return Status::Error;
                }
                if (ch == '"') {
                    if (Peek() != '"') {
                        break;
                    }
                    Get();  // "" stands for one quote
                } else if (ch == '\n' || (ch == '\r' && Peek() != '\n')) {
                    ++line_;
                }
                field += static_cast<char>(ch);
            }
            ch = Get();
            if (ch != separator_ && ch != '\r' && ch != '\n' && ch != kEof) {
                failed_ = true;
                error = "text after the closing quote of a field";
                return Status::Error;
            }
        } else {
            while (ch != separator_ && ch != '\r' && ch != '\n' && ch != kEof) {
                field += static_cast<char>(ch);
                ch = Get();
            }
        }
        fields.push_back(std::move(field));
        if (ch == separator_) {
            continue;
        }
        if (ch != kEof) {
            ConsumeLineEnd(ch);
        }
        return Status::Record;
    }
}

}  // namespace peltaro::cli
