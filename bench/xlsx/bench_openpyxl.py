"""openpyxl's write-only workbook over the rows of the benchmark's table, typed as the
export types them (integer, numbers, dates, texts), with the same header row.

    bench_openpyxl.py SCHEMA_DB_FILE OUT.xlsx
"""
import datetime
import sqlite3
import sys

import openpyxl


def main(db_path, out_path):
    con = sqlite3.connect(db_path)
    cur = con.execute("SELECT * FROM LINHAS")
    headers = [d[0] for d in cur.description]
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Relatório")
    sheet.append(headers)
    parse = datetime.datetime.fromisoformat
    for (ident, valor, desconto, quantidade, preco, emissao, vencimento, nome, cidade, documento) in cur:
        sheet.append([ident, valor, desconto, quantidade, preco, parse(emissao), parse(vencimento),
                      nome, cidade, documento])
    book.create_sheet("Sheet2")
    book.save(out_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
