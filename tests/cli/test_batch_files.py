"""Batch files as R's write.csv and write.csv2 and an Italian spreadsheet write them, run through
the built peltaro-cli. The output must match the expected file byte for byte, and Python's own
csv and json readers must find in it one row per input row, in order, with the ids, the test,
the statuses and the statistics where they belong.

usage: test_batch_files.py PELTARO_CLI FIXTURES_DIR
"""
import csv
import io
import json
import math
import os
import subprocess
import sys
import unittest

CLI = sys.argv[1] if len(sys.argv) > 1 else "peltaro-cli"
FIXTURES = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "fixtures")

INPUTS = ["meanX", "sdX", "meanY", "sdY", "r", "N", "patientX", "patientY"]
STATISTICS = ["ZX", "ZY", "DiffT", "DiffDf", "DiffPTwoTailed", "DiffPOneTailed", "DiffPercent"] + [
    f"{task}.{field}" for task in ("DeficitX", "DeficitY")
    for field in ("T", "Df", "POneTailed", "Percent", "Lower", "Upper")]

# input file, field separator as Python reads it, options, expected output, expected statuses
CASES = [
    ("r_write_csv.csv", ",", ["--format", "csv"], "r_write_csv.expected.csv",
     ["ok", "ok", "refused", "ok", "refused"]),
    ("r_write_csv.csv", ",", ["--format", "json"], "r_write_csv.expected.json",
     ["ok", "ok", "refused", "ok", "refused"]),
    ("r_write_csv2.csv", ";", ["--format", "csv", "--test", "udt"], "r_write_csv2.expected.csv",
     ["ok", "refused", "ok", "ok"]),
    ("spreadsheet_it.csv", ";", ["--format", "json"], "spreadsheet_it.expected.json",
     ["ok", "refused", "ok"]),
    ("spreadsheet_it.csv", ";", ["--format", "report", "--decimal-separator", ","],
     "spreadsheet_it.expected.txt", ["ok", "refused", "ok"]),
]


def read_input_rows(name, delimiter):
    """The data rows of an input file as Python's csv module reads it (blank lines skipped)."""
    with open(os.path.join(FIXTURES, name), newline="", encoding="utf-8-sig") as f:
        rows = [row for row in csv.reader(f, delimiter=delimiter) if row]
    header = rows[0]
    return [dict(zip(header, row)) for row in rows[1:]]


def run_cli(name, options, jobs):
    return subprocess.run([CLI, "--csv", os.path.join(FIXTURES, name), "--jobs", str(jobs)]
                          + options, capture_output=True, check=False)


class BatchFiles(unittest.TestCase):
    def test_outputs(self):
        for name, delimiter, options, expected_name, statuses in CASES:
            with self.subTest(input=name, options=options):
                run = run_cli(name, options, 2)
                self.assertEqual(run.returncode, 0 if set(statuses) == {"ok"} else 1, run.stderr)
                with open(os.path.join(FIXTURES, expected_name), "rb") as f:
                    self.assertEqual(run.stdout.decode(), f.read().decode())
                self.assertEqual(run_cli(name, options, 1).stdout, run.stdout)
                if "report" in options:
                    continue
                given = read_input_rows(name, delimiter)
                text = run.stdout.decode()
                if "csv" in options:
                    out = list(csv.DictReader(io.StringIO(text, newline="")))
                else:
                    out = json.loads(text)
                self.check_rows(given, out, statuses, "udt" if "udt" in options else "rsdt",
                                "csv" in options)

    def check_rows(self, given, out, statuses, test, from_csv):
        self.assertEqual(len(out), len(given))
        self.assertEqual([row["status"] for row in out], statuses)
        for source, row in zip(given, out):
            self.assertEqual(row["id"], source.get("id") or ("" if from_csv else None))
            self.assertEqual(row["test"], test)
            ok = row["status"] == "ok"
            for name in STATISTICS:
                value = row[name] if from_csv else (
                    row[name.split(".")[0]][name.split(".")[1]] if "." in name and ok
                    else row.get(name))
                if ok:
                    self.assertTrue(math.isfinite(float(value)), name)
                elif from_csv:
                    self.assertEqual(value, "", name)
                else:
                    self.assertIsNone(value, name)
            if from_csv:
                self.assertIn(row["HasDiffInterval"], ("TRUE", "FALSE") if ok else ("",))
            self.assertEqual(bool(row["message"]), not ok)
            if row["field"] and source[row["field"]].strip() in ("NA", ""):
                self.assertEqual(row[row["field"]], "")  # a missing value is read as empty
            for name in INPUTS:
                if ok:
                    float(row[name])  # inputs as read are plain numbers


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
