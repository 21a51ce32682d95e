"""The cycle reports as the programs people open them with read them back.

Usage: check_reports.py ZUNEL_CLI SOURCE_DIR WORK_DIR FORMAT
FORMAT: xlsx, csv, pdf, period or libreoffice. Exits 0 when the files read back as the model says, 77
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
import re
import shutil
import subprocess
import sys
import datetime

CLI, SOURCE, WORK, FORMAT = sys.argv[1:5]
# A copy of the shipped program folder: reports with header fields keep them in its cycle index.
PROGRAM = os.path.join(WORK, "program")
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
    shutil.copytree(os.path.join(SOURCE, "dist"), PROGRAM)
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


# The reports name series as the legend does; the companion prints the model's titles.
SHOWN_NAMES = {"Temperatura zadana": "SetPoint (Series73)", "Temp detalu 1": "Series76 (Temp detalu 1)",
               "Temp detalu 2": "Series77 (Temp detalu 2)"}
SHOWN_NAMES.update({"Palnik %d – Wymiennik" % k: "W%d" % k for k in range(1, 9)})


def check_table(header, rows, model, where):
    """header: column titles; rows: lists of cell values (numbers or None), date-time first."""
    series_columns = [h for h in header[2:] if h.endswith("[°C]") or h.endswith("[%]")]
    check(len(series_columns) >= 3, "%s: series columns %r" % (where, header))
    check(not any("Series" in h for h in header), "%s: an internal name in %r" % (where, header))
    model = dict(model)
    model.update({shown: model[title] for shown, title in SHOWN_NAMES.items() if title in model})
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
    from openpyxl.chart.scatter_chart import ScatterChart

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
    # The curing window is a measure of its own, never a second result beside the verdict.
    check(values.get("Okno wygrzewania spełnione") in ("tak", "nie"), "xlsx: curing window met %r" % values)
    check(not any(str(k).startswith("Wynik") for k in values), "xlsx: a second result %r" % values)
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
    # A scatter over the elapsed column: numbers on both axes, which every spreadsheet program reads.
    check(len(charts) == 1 and isinstance(charts[0], ScatterChart), "xlsx: chart %r" % charts)
    if charts:
        temperatures = [h for h in header if h and h.endswith("[°C]")]
        check(len(charts[0].series) == len(temperatures),
              "xlsx: %d chart series for %d temperatures" % (len(charts[0].series), len(temperatures)))
        for s in charts[0].series:
            check(s.xVal.numRef.f.startswith("Cycle!$B$"), "xlsx: chart x values %r" % s.xVal.numRef.f)
    check(not any("Series" in str(v) for v in values) and not any("Series" in h for h in header if h),
          "xlsx: an internal series name")
    widths = sheet.column_dimensions["A"].width
    check(widths and widths >= 19, "xlsx: column A width %r" % widths)


def check_pdf(archive, _raw):
    if not shutil.which("pdftotext") or not shutil.which("pdftoppm"):
        sys.exit(77)
    path = export(",", archive, "pdf", ["--schedule", "200:10,180:15,160:25"])
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()
    data, _ = model_of(",", archive, False)
    duty = data["labels"]["Label11"]  # a figure of the statistics pages: "W1 cykl pracy 68%"
    for needle in (OVEN, "0042", MODEL, "Nr 7/ż", duty.split()[-1], "Okno wygrzewania spełnione", "Strona 1 z 2",
                   "Podpis", "niedoutwardzone", "Reguła:", "Cure Index: powietrze komory (T1)",
                   "Utwardzenie %: część harmonogramu"):
        check(needle in text, "pdf: %r not in the text" % needle)
    check("Wynik" not in text, "pdf: a second result beside the verdict")
    check(duty not in text, "pdf: the statistics label is said twice: %r" % duty)
    check(MODEL.lower() not in text, "pdf: the model is lower-cased")
    check("Series" not in text, "pdf: an internal series name")
    undated = re.sub(r"\b\d{1,2}\.\d\d\.\d{4}\b", "", text.replace(MODEL, ""))  # Polish dates: 7.03.2024
    check(re.search(r"\d\.\d", undated) is None, "pdf: a decimal point beside decimal commas")
    check(re.search(r"(?<![\d:])\d:\d\d(?![\d])", text) is None, "pdf: a time that is not hh:mm:ss")
    check_probes()
    png = os.path.join(WORK, "page")
    subprocess.run(["pdftoppm", "-r", "50", "-png", "-f", "1", "-l", "1", path, png], check=True)
    pages = [f for f in os.listdir(WORK) if f.startswith("page") and f.endswith(".png")]
    check(len(pages) == 1 and os.path.getsize(os.path.join(WORK, pages[0])) > 10000, "pdf: first page %r" % pages)


SCHEDULE = [(160, 25), (180, 15), (200, 10)]
VERDICTS = {"under": "niedoutwardzone", "ok": "utwardzone", "over": "przepalone"}


def required_minutes(t):
    """The schedule's minutes at t: log-linear between its points, none below, the top's above."""
    if t < SCHEDULE[0][0]:
        return math.inf
    if t >= SCHEDULE[-1][0]:
        return SCHEDULE[-1][1]
    for (t0, m0), (t1, m1) in zip(SCHEDULE, SCHEDULE[1:]):
        if t0 <= t <= t1:
            f = (t - t0) / (t1 - t0)
            return math.exp((1 - f) * math.log(m0) + f * math.log(m1))


def probes_of(path):
    """Per probe of the archive file: the measures the PDF's probe table states, worked out here."""
    lines = open(path, encoding="ascii", newline="").read().split("\r\n")
    rows = [l.split(";") for l in lines[1:] if l][:-2]  # the last two lines close the file
    number = lambda text: float(text.replace(",", "."))
    set_point = number(rows[0][48])
    samples = {"T1": [], "T2": [], "Temp detalu 1": [], "Temp detalu 2": []}
    for r in rows:
        s = int(r[3]) * 3600 + int(r[4]) * 60 + int(r[5])
        samples["T1"].append((s, number(r[1])))
        samples["T2"].append((s, number(r[2])))
        if int(r[83]) >= 1:
            samples["Temp detalu 1"].append((s, number(r[84])))
        if int(r[83]) >= 2:
            samples["Temp detalu 2"].append((s, number(r[85])))
    out = {}
    for name, ss in samples.items():
        (s0, t0) = ss[0]
        top = max(ss, key=lambda x: x[1])
        top = next(x for x in ss if x[1] == top[1])
        # Reached: at most 5 °C below a set point above 0, above 0 itself.
        reach = next((x for x in ss if set_point > 0 and x[1] >= set_point - 5 and x[1] > 0), None)
        end = reach or top
        at = [sum(b[0] - a[0] for a, b in zip(ss, ss[1:]) if b[1] >= t) for t, _ in SCHEDULE]
        cure = 100 * sum((b[0] - a[0]) / (required_minutes(b[1]) * 60) for a, b in zip(ss, ss[1:]))
        verdict = "under" if cure < 100 else "over" if cure > 200 else "ok"
        hms = lambda s: "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)
        cells = ["%.1f" % top[1]] + ([hms(reach[0] - s0)] if reach else []) + [hms(a) for a in at]
        cells += ["%.1f" % ((end[1] - t0) / ((end[0] - s0) / 60)), "%.1f" % cure, VERDICTS[verdict]]
        out[name] = ([c.replace(".", ",") for c in cells], reach is not None, verdict)
    return out


def check_probes():
    """A cycle whose probes differ: the probe table against values worked out from its file."""
    path = os.path.join(WORK, OVEN, "P0060.csv")
    shutil.copy(os.path.join(SOURCE, "tests/fixtures/probes-cycle.csv"), path)
    pdf = export(",", path, "pdf", ["--schedule", "200:10,180:15,160:25"])
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, check=True).stdout.decode()
    expected = probes_of(path)
    for name, (cells, reached, _) in expected.items():
        line = next((l for l in text.splitlines() if l.startswith(name + " ")), None)
        check(line is not None, "pdf probes: no row for %r" % name)
        if line is None:
            continue
        check(line[len(name):].split() == cells, "pdf probes: %s reads %r, worked out %r" % (name, line, cells))
        check(reached or "osiągnięto" in text, "pdf probes: %s never reaches the set point unsaid" % name)
    parts = [v for n, (_, _, v) in expected.items() if n.startswith("Temp detalu")]
    worst = "under" if "under" in parts else "over" if "over" in parts else "ok"
    verdict = "Werdykt: ZALICZONY" if worst == "ok" else "Werdykt: NIEZALICZONY (%s)" % VERDICTS[worst]
    check(verdict in text, "pdf probes: %r not in the text" % verdict)


def check_period(_archive, _raw):
    """A period of a few cycles with one file that cannot be read: named on the summary page with its
    reason, every other cycle listed there and given its own page."""
    if not shutil.which("pdftotext"):
        sys.exit(77)
    oven = os.path.join(WORK, "Piec okresu")
    os.makedirs(oven)
    probes = open(os.path.join(SOURCE, "tests/fixtures/probes-cycle.csv"), encoding="ascii", newline="").read()
    rows = probes.split("\r\n")
    def on_day(day):  # the same cycle on another day of March 2024: the day is field 55
        return [";".join(f if i != 55 else str(day) for i, f in enumerate(r.split(";"))) for r in rows]

    def write(number, lines):
        open(os.path.join(oven, "P%s.csv" % number), "w", encoding="ascii", newline="").write("\r\n".join(lines))

    for number, day in (("0001", 4), ("0002", 5), ("0003", 6)):
        write(number, on_day(day))
    broken = on_day(8)
    fields = broken[40].split(";")
    fields[1] = "abc"  # line 41: a T1 that is no number
    broken[40] = ";".join(fields)
    write("0004", broken)
    out = os.path.join(WORK, "period")
    result = run("--decimal-separator", ",", "report", oven, "2024-03-01", "2024-03-31", "--out", out,
                 "--schedule", "200:10,180:15,160:25", "--operator", "J. Nowak")
    check(result["written"] == [out + ".pdf"], "period: written %r" % result["written"])
    text = subprocess.run(["pdftotext", "-layout", out + ".pdf", "-"], capture_output=True, check=True).stdout.decode()
    pages = text.split("\f")
    summary = pages[0]
    for number in ("0001", "0002", "0003", "0004"):
        check(re.search(r"^%s\s" % number, summary, re.M), "period: cycle %s not on the summary page" % number)
    check("nieczytelny: Wiersz 41" in summary, "period: the bad file's reason is not on the summary page")
    # The operator given for the period's cycles stands on each cycle's own page.
    check(all("J. Nowak" in p for p in pages[1:] if "Raport cyklu" in p), "period: the operator is not on a cycle page")
    check(re.search(r"Zaliczone\s+0 z 3 \(0,0 %\)", summary), "period: the share passed")
    cycle_pages = [p for p in pages[1:] if "Raport cyklu" in p]
    check(len(cycle_pages) == 3, "period: %d cycle reports, 3 readable cycles" % len(cycle_pages))
    check("Series" not in text, "period: an internal series name")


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
{"csv": check_csv, "xlsx": check_xlsx, "pdf": check_pdf, "period": check_period,
 "libreoffice": check_libreoffice}[FORMAT](archive, raw)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
