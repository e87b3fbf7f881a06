"""Prints a workbook as openpyxl reads it, one line per fact, for the tests to compare:

    [Sheet name] widths A=20.71 C=8.43
    A1 str 'Código'
    B2 float 1.5
    C2 datetime 2024-03-05 10:20:30 dd/mm/yyyy hh:mm:ss
"""
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        widths = " ".join(
            "%s=%.2f" % (letter, dim.width)
            for letter, dim in sorted(sheet.column_dimensions.items())
            if dim.customWidth
        )
        print("[%s]%s" % (sheet.title, " widths " + widths if widths else ""))
        # The cells that exist, in row order (iter_rows would walk the whole dimension).
        for _, cell in sorted(sheet._cells.items()):
            if cell.value is not None:
                kind = type(cell.value).__name__
                if kind == "datetime":
                    print(cell.coordinate, kind, cell.value, cell.number_format)
                else:
                    print(cell.coordinate, kind, repr(cell.value))


if __name__ == "__main__":
    main(sys.argv[1])
