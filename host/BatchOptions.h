#pragma once
// The options of a batch run of the balance sheet (erphost --batch ...), read from the
// command line and checked before anything starts: a value that is not a number, not a date
// "dd/mm/yyyy" or not a language 1..3 is a usage error (message on stderr, exit code 2).
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
    bool enabled = false;  // --batch given
    std::optional<int> empresa;
    std::optional<int> empresaLocal;
    std::string inicio, fim, base;  // as given, "dd/mm/yyyy"
    std::vector<int> almoxarifados;
    bool ocultarSaldoZero = false;
    std::optional<int> idioma;  // 1 Portuguese, 2 Spanish, 3 English
    std::string pdf;
    std::string previewPng;

    // Takes `option` when it is one of the batch options, reading its value through `next`;
    // false when the option is not one of them. A bad value prints its message on stderr and
    // ends the program with exit code 2.
    bool Take(const std::string& option, const std::function<std::string()>& next);
    // After the whole command line: the options a batch run needs are there, and none is
    // given without --batch. Same reaction as Take on a fault.
    void Check() const;

    static void Usage(std::ostream& out);

    // The checks, for tests: each returns the message of the fault, or nothing.
    static std::optional<std::string> ParseInt(const std::string& option, const std::string& value, int& out);
    static std::optional<std::string> CheckDate(const std::string& option, const std::string& value);
    static std::optional<std::string> ParseList(const std::string& option, const std::string& value,
                                                std::vector<int>& out);
    static std::optional<std::string> ParseLanguage(const std::string& value, int& out);
    std::optional<std::string> Missing() const;

private:
    bool given_ = false;  // some batch option besides --batch
};
