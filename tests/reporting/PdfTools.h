#pragma once
// Runs the poppler tools on a written PDF for the tests (pdftotext, pdfinfo, pdffonts,
// pdftohtml, pdftoppm): the program's standard output, a test failure when it does not end
// well.
#include <gtest/gtest.h>

#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace rpttest {

inline std::string Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// The text of a PDF file laid out as on the page (pdftotext -layout).
inline QString PdfText(const QString& file) {
    return QString::fromStdString(Tool("pdftotext", {"-layout", file, "-"}));
}

}  // namespace rpttest
