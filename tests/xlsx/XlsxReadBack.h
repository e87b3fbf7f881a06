#pragma once
// Reads a written .xlsx back through a real reader (openpyxl, run by the system's
// python3) and returns its dump: one line per worksheet and per cell (read_xlsx.py).
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#ifndef XLSX_READER_SCRIPT
#error "XLSX_READER_SCRIPT must name read_xlsx.py"
#endif

inline std::string XlsxReadBack(const std::string& path) {
    const std::string command = "/usr/bin/python3 '" XLSX_READER_SCRIPT "' '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    return out;
}
