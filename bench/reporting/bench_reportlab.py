#!/usr/bin/python3
"""The inconsistency listing drawn with ReportLab, as the reference of bench_reporting.

    /usr/bin/python3 bench_reportlab.py TARBO_FIS_DB OUT_PDF

Reads the rows from the schema file the engine reads (same ordering), draws the same A4
layout on a canvas (page header, one band per row with the description wrapped over as
many lines as it needs, page footer with the date and the page number), embeds Liberation
Sans as subsets, and writes one bookmark per page under the report. Prints
"pages=N ms=T cpu_ms=C", T and C being the wall-clock and processor time of the work
(reading, laying out, writing).
"""
import datetime
import sqlite3
import sys
import time

from reportlab.lib.units import mm
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTS = "/usr/share/fonts/truetype/liberation/"
STATEMENT = """select codigo_empresa, data, chave, especie, documento, descricao_erro
                 from inconsistencia_contabilizacao order by data, especie"""

PAGE_W, PAGE_H = 210.079, 296.863
LEFT, TOP, BOTTOM = 6.35, 6.35, 19.05
HEADER, FOOTER, DETAIL = 38.1, 5.027, 3.704
ASCENT = 0.905          # Liberation Sans, of the font size
LINE = 1.149            # line spacing, of the font size
PT = 25.4 / 72          # millimetres in a point


def number(v):
    return "" if v is None else (str(int(v)) if float(v).is_integer() else str(v).replace(".", ","))


def date(v):
    if not v:
        return ""
    d = datetime.datetime.strptime(v, "%Y-%m-%d %H:%M:%S")
    return d.strftime("%d/%m/%Y") if d.time() == datetime.time() else d.strftime("%d/%m/%Y %H:%M:%S")


class Listing:
    def __init__(self, path):
        self.c = canvas.Canvas(path, pagesize=(PAGE_W * mm, PAGE_H * mm))
        self.c.setTitle("Report")
        self.page = 0
        self.today = datetime.date.today().strftime("%d/%m/%Y")

    # Text whose top is `top` millimetres below the page's top edge.
    def text(self, font, size, x, top, s, align="left", width=0):
        self.c.setFont(font, size)
        y = (PAGE_H - top - ASCENT * size * PT) * mm
        if align == "right":
            self.c.drawRightString((x + width) * mm, y, s)
        else:
            self.c.drawString(x * mm, y, s)

    def line(self, x, top, width):
        self.c.setLineWidth(0.75)
        self.c.line(x * mm, (PAGE_H - top) * mm, (x + width) * mm, (PAGE_H - top) * mm)

    def start_page(self):
        self.page += 1
        key = "p%d" % self.page
        self.c.bookmarkPage(key)
        if self.page == 1:
            self.c.addOutlineEntry("Report", key, level=0)
        self.c.addOutlineEntry("Página %d" % self.page, key, level=1, closed=True)
        x, y = LEFT, TOP
        self.text("LiberationSans-Bold", 14, x + 99.748, y + 11.377, "Relação Inconsistências Contabilização",
                  "right", 97.102)
        self.line(x + 0.265, y + 18.256, 202.142)
        self.text("LiberationSans-Italic", 9, x + 0.794, y + 20.638, "Empresa:")
        self.text("LiberationSans-Italic", 9, x + 15.61, y + 20.638, "EMPRESA DEMONSTRACAO LTDA")
        self.text("LiberationSans-Italic", 9, x + 2.117, y + 25.4, "Período:")
        self.text("LiberationSans-Italic", 9, x + 15.61, y + 25.4, "05/03/2024 a 05/03/2024")
        self.line(x + 0.265, y + 32.808, 202.142)
        for left, title in ((0.794, "Empresa"), (13.229, "Data"), (40.217, "Chave"), (49.477, "Espécie"),
                            (86.519, "Documento"), (107.95, "Descrição")):
            self.text("LiberationSans", 8, x + left, y + 33.338, title)
        self.line(x + 0.265, y + 37.306, 202.142)
        return TOP + HEADER

    def finish_page(self):
        x, y = LEFT, PAGE_H - BOTTOM - FOOTER
        self.line(x, y, 202.142)
        self.text("LiberationSans", 9, x, y + 0.529, "Tarbo - Sistemas Corporativos - RB")
        self.text("LiberationSans", 9, x + 138.377, y + 0.529, "Emissão:")
        self.text("LiberationSans", 9, x + 153.723, y + 0.529, self.today)
        self.text("LiberationSans", 9, x + 178.859, y + 0.529, "Pag.:")
        self.text("LiberationSans", 9, x + 194.998, y + 0.529, str(self.page), "right", 7.144)
        self.c.showPage()

    def run(self, rows):
        bottom = PAGE_H - BOTTOM - FOOTER
        line_h = 8 * LINE * PT
        y = self.start_page()
        for empresa, data, chave, especie, documento, descricao in rows:
            lines = simpleSplit(descricao or "", "LiberationSans", 8, 85.461 * mm)
            height = DETAIL + max(0.0, len(lines) * line_h - 3.44)
            if y + height > bottom:
                self.finish_page()
                y = self.start_page()
            x = LEFT
            self.text("LiberationSans", 8, x + 0.529, y, number(empresa), "right", 11.113)
            self.text("LiberationSans", 8, x + 13.229, y, date(data))
            self.text("LiberationSans", 8, x + 30.956, y, number(chave), "right", 17.463)
            self.text("LiberationSans", 8, x + 49.213, y, especie or "")
            self.text("LiberationSans", 8, x + 86.519, y, documento or "")
            for i, s in enumerate(lines):
                self.text("LiberationSans", 8, x + 107.95, y + i * line_h, s)
            y += height
        self.finish_page()
        self.c.save()
        return self.page


def main():
    db, out = sys.argv[1], sys.argv[2]
    t0, c0 = time.perf_counter(), time.process_time()
    for name, file in (("LiberationSans", "LiberationSans-Regular.ttf"), ("LiberationSans-Bold", "LiberationSans-Bold.ttf"),
                       ("LiberationSans-Italic", "LiberationSans-Italic.ttf")):
        pdfmetrics.registerFont(TTFont(name, FONTS + file))
    con = sqlite3.connect(db)
    pages = Listing(out).run(con.execute(STATEMENT))
    con.close()
    print("pages=%d ms=%.1f cpu_ms=%.1f" % (pages, (time.perf_counter() - t0) * 1000, (time.process_time() - c0) * 1000))


if __name__ == "__main__":
    main()
