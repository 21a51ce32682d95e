"""Reads a written trend back as a spreadsheet program would: the CSV with Python's csv module,
the workbook with openpyxl (or, without it, from the sheet's XML in the zip). Prints one JSON
object: {"csv": [[cell, ...], ...], "xlsx": [[cell, ...], ...]}, numbers as numbers in the
workbook, dates as ISO text.

Usage: read_trend.py FILE.csv FILE.xlsx
"""
import csv
import datetime
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

CSV, XLSX = sys.argv[1:3]


def csv_rows(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        text = f.read()
    delimiter = ";" if text.splitlines()[0].count(";") else ","
    return [row for row in csv.reader(text.splitlines(), delimiter=delimiter)]


def cell(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()
    return v


def xlsx_rows_openpyxl(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book["Trend"]
    return [[cell(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def xlsx_rows_xml(path):
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as z:
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
                shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    rows = []
    for r in sheet.iter("{%s}row" % ns["m"]):
        index = int(r.get("r")) - 1
        while len(rows) <= index:
            rows.append([])
        for c in r.findall("m:c", ns):
            column = 0
            for ch in re.match(r"[A-Z]+", c.get("r")).group(0):
                column = column * 26 + ord(ch) - 64
            v = c.find("m:v", ns)
            value = None
            if c.get("t") == "s":
                value = shared[int(v.text)]
            elif c.get("t") == "inlineStr":
                value = "".join(t.text or "" for t in c.iter("{%s}t" % ns["m"]))
            elif v is not None:
                value = float(v.text)
            row = rows[index]
            while len(row) < column:
                row.append(None)
            row[column - 1] = value
    return rows


try:
    xlsx = xlsx_rows_openpyxl(XLSX)
except ImportError:
    xlsx = xlsx_rows_xml(XLSX)
print(json.dumps({"csv": csv_rows(CSV), "xlsx": xlsx}))
