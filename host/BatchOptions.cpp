/*
 * Parses and validates erphost's batch-mode report options. The caller passes each option to Take
 * along with a callback that yields the option's next argument. Take fills the public fields and
 * ends the process with exit code 2 on a malformed value. Once all arguments are in, Check
 * (through Missing) rejects a batch run that lacks a required option, and it also rejects report
 * options given without --batch.
 */
#include "BatchOptions.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

// Never returns: the process exits with code 2, the usage exit code in the Usage text.
[[noreturn]] void Refuse(const std::string& message) {
    std::cerr << "erphost: " << message << "\n";
    std::exit(2);
}

void RefuseIf(const std::optional<std::string>& message) {
    if (message) Refuse(*message);
}

}  // namespace

// The whole value must be consumed by from_chars. So "12a" fails (end != last), " 12" and "+12"
// fail, "-3" passes, and a value outside int's range fails with result_out_of_range.
std::optional<std::string> BatchOptions::ParseInt(const std::string& option, const std::string& value, int& out) {
    const char* first = value.data();
    const char* last = first + value.size();
    const auto [end, ec] = std::from_chars(first, last, out);
    if (value.empty() || ec != std::errc() || end != last) return option + ": '" + value + "' is not a whole number";
    return std::nullopt;
}

// Checks the dd/mm/yyyy shape digit by digit before stoi, so stoi only ever sees digits.
// year_month_day::ok() then rejects impossible days: 31/04/2024 and 29/02/2023 fail, while
// 29/02/2024 passes. Years before 1900 are refused too.
std::optional<std::string> BatchOptions::CheckDate(const std::string& option, const std::string& value) {
    const std::string bad = option + ": '" + value + "' is not a date dd/mm/yyyy";
    if (value.size() != 10 || value[2] != '/' || value[5] != '/') return bad;
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (value[i] < '0' || value[i] > '9') return bad;
    const int d = std::stoi(value.substr(0, 2)), m = std::stoi(value.substr(3, 2)), y = std::stoi(value.substr(6, 4));
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok() || y < 1900) return bad;
    return std::nullopt;
}

// Splits on commas, and every item must be a whole number. "1,2,3" gives {1,2,3}, while "", "1,,2"
// and "1," fail on their empty item. On failure, out keeps the items parsed so far.
std::optional<std::string> BatchOptions::ParseList(const std::string& option, const std::string& value,
                                                   std::vector<int>& out) {
    out.clear();
    size_t from = 0;
    while (true) {
        const size_t comma = value.find(',', from);
        const std::string item = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int code = 0;
        if (ParseInt(option, item, code)) return option + ": '" + value + "' is not a list of codes like 1,2,3";
        out.push_back(code);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return std::nullopt;
}

// Only the exact texts "1", "2" and "3" are accepted, so "01" or " 1" are refused.
std::optional<std::string> BatchOptions::ParseLanguage(const std::string& value, int& out) {
    if (value == "1" || value == "2" || value == "3") {
        out = value[0] - '0';
        return std::nullopt;
    }
    return "--idioma: unknown language '" + value + "' (1 Portuguese, 2 Spanish, 3 English)";
}

// Calls next() only for options that take a value, so flags never swallow the following argument.
// Options that are not the batch ones return false and leave given_ untouched, so the caller can
// handle them itself.
bool BatchOptions::Take(const std::string& option, const std::function<std::string()>& next) {
    auto number = [&](std::optional<int>& out) {
        int v = 0;
        RefuseIf(ParseInt(option, next(), v));
        out = v;
    };
    auto date = [&](std::string& out) {
        out = next();
        RefuseIf(CheckDate(option, out));
    };
    if (option == "--batch") {
        enabled = true;
        return true;
    }
    if (option == "--empresa")
        number(empresa);
    else if (option == "--empresa-local")
        number(empresaLocal);
    else if (option == "--inicio")
        date(inicio);
    else if (option == "--fim")
        date(fim);
    else if (option == "--base")
        date(base);
    else if (option == "--almoxarifados")
        RefuseIf(ParseList(option, next(), almoxarifados));
    else if (option == "--ocultar-saldo-zero")
        ocultarSaldoZero = true;
    else if (option == "--idioma") {
        int v = 0;
        RefuseIf(ParseLanguage(next(), v));
        idioma = v;
    } else if (option == "--pdf")
        pdf = next();
    else if (option == "--preview-png")
        previewPng = next();
    else
        return false;
    // Records that a report option appeared. --batch returns early above and does not count.
    given_ = true;
    return true;
}

// Without --batch, the only complaint is report options given anyway. With --batch, it names every
// absent required option in one message, e.g. "--batch needs --fim, --pdf". --idioma,
// --ocultar-saldo-zero and --preview-png are optional.
std::optional<std::string> BatchOptions::Missing() const {
    if (!enabled) return given_ ? std::optional<std::string>("the report options need --batch") : std::nullopt;
    std::string missing;
    auto need = [&](bool present, const char* name) {
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    need(empresa.has_value(), "--empresa");
    need(empresaLocal.has_value(), "--empresa-local");
    need(!inicio.empty(), "--inicio");
    need(!fim.empty(), "--fim");
    need(!base.empty(), "--base");
    need(!almoxarifados.empty(), "--almoxarifados");
    need(!pdf.empty(), "--pdf");
    if (!missing.empty()) return "--batch needs " + missing;
    return std::nullopt;
}

void BatchOptions::Check() const { RefuseIf(Missing()); }

void BatchOptions::Usage(std::ostream& out) {
    out << "       erphost --batch --db DIR [--user NAME] [--company N] --empresa N --empresa-local N\n"
           "               --inicio dd/mm/yyyy --fim dd/mm/yyyy --base dd/mm/yyyy --almoxarifados 1,2,3\n"
           "               [--ocultar-saldo-zero] [--idioma 1|2|3] --pdf OUT.pdf [--preview-png OUT.png]\n"
           "Batch: runs the balance sheet without a user (no display needed) and prints it to OUT.pdf;\n"
           "--empresa-local 0 is every local company. Exit codes: 0 printed, 1 refused or failed, 2 usage.\n";
}
