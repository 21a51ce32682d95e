"""The cycle reports as the programs people open them with read them back.

Usage: check_reports.py ZUNEL_CLI SOURCE_DIR WORK_DIR FORMAT
FORMAT: xlsx, csv, pdf or libreoffice. Exits 0 when the files read back as the model says, 77
when a program this check needs is not installed (CTest's skip), 1 with the reason otherwise.

Each run exports a gas cycle filed under an oven folder with a non-ASCII name, with a model text
that is not ASCII and must stay as typed, and compares what comes back with the chart model as
`zunel-cli cycle` prints it.
"""
import csv
import io
import json
import math
import os
import shutil
import subprocess
import sys
import datetime

CLI, SOURCE, WORK, FORMAT = sys.argv[1:5]
PROGRAM = os.path.join(SOURCE, "dist")
OVEN = "Piec Łódź 2"
MODEL = "SN-2026/Łódź"
SERIAL = "Nr 7/ż; \"A\""
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    r = subprocess.run([CLI, "--program-folder", PROGRAM, *args], capture_output=True, env=os.environ)
    if r.returncode != 0:
        sys.exit("zunel-cli %s failed: %s" % (" ".join(args), r.stderr.decode()))
    return json.loads(r.stdout)


def prepare():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(os.path.join(WORK, OVEN))
    archive = os.path.join(WORK, OVEN, "P0042.csv")
    raw = os.path.join(WORK, OVEN, "P0043.csv")
    shutil.copy(os.path.join(SOURCE, "tests/fixtures/gas-cycle.csv"), archive)
    shutil.copy(os.path.join(SOURCE, "tests/fixtures/gas-cycle-raw.csv"), raw)
    return archive, raw


def export(separator, cycle, kind, extra=()):
    out = os.path.join(WORK, "report-" + separator.replace(".", "point").replace(",", "comma"))
    run("--decimal-separator", separator, "export", cycle, "--type", kind, "--out", out,
        "--model", MODEL, "--serial", SERIAL, *extra)
    return out + "." + kind


def model_of(separator, cycle, raw):
    """Shown series of the chart (every visible filter ticked, as the export does): title -> ys."""
    args = ["--decimal-separator", separator, "cycle", cycle] + (["--raw"] if raw else [])
    data = run(*args)
    return data, {s["title"]: [p[1] for p in s["points"]] for s in data["series"] if s["points"]}


def same(a, b):
    return a is not None and b is not None and math.isclose(float(a), float(b), rel_tol=1e-12)


def check_table(header, rows, model, where):
    """header: column titles; rows: lists of cell values (numbers or None), date-time first."""
    series_columns = [h for h in header[2:] if h.endswith("[°C]") or h.endswith("[%]")]
    check(len(series_columns) >= 3, "%s: series columns %r" % (where, header))
    check(header[-1] in ("Consumption [kg]", "Zużycie [kg]"), "%s: last column %r" % (where, header[-1]))
    check(len(rows) == len(model["T1"]), "%s: %d rows, the model has %d" % (where, len(rows), len(model["T1"])))
    for title in series_columns:
        name = title.rsplit(" [", 1)[0]
        check(name in model, "%s: column %r is no series of the model" % (where, title))
        if name not in model:
            continue
        column = header.index(title)
        values = [row[column] for row in rows]
        check(all(same(v, m) for v, m in zip(values, model[name])),
              "%s: column %r differs from the model: %r vs %r" % (where, title, values[:5], model[name][:5]))


def check_csv(archive, raw):
    for separator, cycle, is_raw in ((",", archive, False), (".", raw, True)):
        path = export(separator, cycle, "csv", ["--raw"] if is_raw else [])
        data = open(path, "rb").read()
        check(data.startswith(b"\xef\xbb\xbf"), "csv %s: no byte-order mark" % separator)
        check(b"\r\n" in data and b"\n" not in data.replace(b"\r\n", b""), "csv %s: line ends" % separator)
        text = data[3:].decode("utf-8")
        delimiter = ";" if separator == "," else ","
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=True))
        header, body = rows[0], rows[1:]
        width = {len(r) for r in rows}
        check(width == {len(header)}, "csv %s: rows of widths %r" % (separator, width))
        for r in body:
            datetime.datetime.fromisoformat(r[0])  # raises on anything but ISO 8601
        def number(cell):
            if cell == "":
                return None
            check(separator == "." and "," not in cell or separator == "," and "." not in cell,
                  "csv %s: decimal mark in %r" % (separator, cell))
            return float(cell.replace(",", "."))
        parsed = [[r[0]] + [number(c) for c in r[1:]] for r in body]
        _, model = model_of(separator, cycle, is_raw)
        check_table(header, parsed, model, "csv " + separator)
        check(parsed[1][1] == 5, "csv %s: elapsed seconds %r" % (separator, parsed[1][1]))


def check_xlsx(archive, _raw):
    import openpyxl
    from openpyxl.chart.line_chart import LineChart

    path = export(",", archive, "xlsx")
    book = openpyxl.load_workbook(path)
    check(book.sheetnames == ["Cycle", "Chart"], "xlsx: sheets %r" % book.sheetnames)
    sheet = book["Cycle"]
    block = {}
    row = 2
    while sheet.cell(row, 1).value is not None:
        block[sheet.cell(row, 1).value] = sheet.cell(row, 2)
        row += 1
    header_row = row + 1
    values = {k: v.value for k, v in block.items()}
    for label, expected in (("Piec", OVEN), ("Numer cyklu", "0042"), ("Plik", "P0042.csv"),
                            ("Model pieca", MODEL), ("Numer seryjny", SERIAL)):
        check(values.get(label) == expected, "xlsx: %s is %r" % (label, values.get(label)))
    check(values.get("Początek") == datetime.datetime(2026, 3, 5, 22, 58), "xlsx: start %r" % values.get("Początek"))
    check(block["Początek"].is_date, "xlsx: the start is no date-time cell")
    check(block["Temperatura zadana [°C]"].data_type == "n" and values["Temperatura zadana [°C]"] == 180,
          "xlsx: set point %r" % values.get("Temperatura zadana [°C]"))
    check(isinstance(values.get("Zużycie [kg]"), float), "xlsx: consumption %r" % values.get("Zużycie [kg]"))
    check(values.get("Wynik Cure Index") in ("spełniony", "niespełniony"), "xlsx: Cure Index result %r" % values)
    header = [c.value for c in sheet[header_row]]
    check(header[:2] == ["Data i godzina", "Czas od startu"], "xlsx: table header %r" % header[:2])
    check(sheet.freeze_panes == "A%d" % (header_row + 1), "xlsx: frozen at %r" % sheet.freeze_panes)
    body = list(sheet.iter_rows(min_row=header_row + 1))
    check(all(r[0].is_date and isinstance(r[0].value, datetime.datetime) for r in body), "xlsx: date-time column")
    check(body[1][1].value == datetime.timedelta(seconds=5), "xlsx: elapsed %r" % body[1][1].value)
    for r in body:
        for c in r[2:]:
            check(c.value is None or c.data_type == "n", "xlsx: %s holds %r" % (c.coordinate, c.value))
    _, model = model_of(",", archive, False)
    check_table(header, [[c.value for c in r] for r in body], model, "xlsx")
    charts = book["Chart"]._charts
    check(len(charts) == 1 and isinstance(charts[0], LineChart), "xlsx: chart %r" % charts)
    if charts:
        temperatures = [h for h in header if h and h.endswith("[°C]")]
        check(len(charts[0].series) == len(temperatures),
              "xlsx: %d chart series for %d temperatures" % (len(charts[0].series), len(temperatures)))
    widths = sheet.column_dimensions["A"].width
    check(widths and widths >= 19, "xlsx: column A width %r" % widths)


def check_pdf(archive, _raw):
    if not shutil.which("pdftotext") or not shutil.which("pdftoppm"):
        sys.exit(77)
    path = export(",", archive, "pdf", ["--schedule", "200:10,180:15,160:25"])
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()
    data, _ = model_of(",", archive, False)
    duty = data["labels"]["Label11"]  # a figure of the statistics pages, as the page shows it
    for needle in (OVEN, "0042", MODEL, "Nr 7/ż", duty, "Wynik: okno wygrzewania", "Strona 1 z 2",
                   "Podpis", "niedoutwardzone"):
        check(needle in text, "pdf: %r not in the text" % needle)
    check(MODEL.lower() not in text, "pdf: the model is lower-cased")
    png = os.path.join(WORK, "page")
    subprocess.run(["pdftoppm", "-r", "50", "-png", "-f", "1", "-l", "1", path, png], check=True)
    pages = [f for f in os.listdir(WORK) if f.startswith("page") and f.endswith(".png")]
    check(len(pages) == 1 and os.path.getsize(os.path.join(WORK, pages[0])) > 10000, "pdf: first page %r" % pages)


def check_libreoffice(archive, _raw):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit(77)
    path = export(",", archive, "xlsx")
    out = os.path.join(WORK, "lo")
    env = dict(os.environ, HOME=os.path.join(WORK, "home"))
    subprocess.run([soffice, "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033",
                    "--outdir", out, path], capture_output=True, check=True, env=env, timeout=240)
    rows = list(csv.reader(open(os.path.join(out, os.path.basename(path)[:-5] + ".csv"), encoding="utf-8")))
    first = next(i for i, r in enumerate(rows) if r and r[0] == "Data i godzina")
    check(rows[1][:2] == ["Piec", OVEN], "libreoffice: oven row %r" % rows[1][:2])
    data, model = model_of(",", archive, False)
    header = rows[first]
    t1 = header.index("T1 [°C]")
    check(same(rows[first + 1][t1], model["T1"][0]), "libreoffice: first T1 %r" % rows[first + 1][t1])
    check(same(rows[first + 3][t1], model["T1"][2]), "libreoffice: third T1 %r" % rows[first + 3][t1])
    check(rows[first + 1][0].startswith("2026-03-05 22:58"), "libreoffice: date-time %r" % rows[first + 1][0])


archive, raw = prepare()
{"csv": check_csv, "xlsx": check_xlsx, "pdf": check_pdf, "libreoffice": check_libreoffice}[FORMAT](archive, raw)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
