#!/usr/bin/env python3
"""Every result folder (--out) the programs write, read as a script would read it with
Python's csv and json modules only: each table has one header line of named columns with
their units, numbers in every cell, and a standard error beside every estimate; run.json
lists the folder's files and what repeats the run.

Usage: result_folders_test.py ORVEL PALLIX
"""

import csv
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ORVEL, PALLIX = sys.argv[1], sys.argv[2]

# Columns that name a row rather than measure something: no unit.
IDENTIFIERS = {"sensor", "point", "seed", "array"}
COLUMN = re.compile(r"^(?P<name>[A-Za-z_0-9]+)\[(?P<unit>[^\]]+)\]$")

# The estimates each table must hold, each with its "_se" column.
ESTIMATES = {
    "contrast.tsv": {"C_back", "C_back_signed", "C_ref"},
    "radiance.tsv": {"L_target", "L_op_tar", "E", "E_op", "L_back", "L_ref"},
    "radiance_sensors.tsv": {"direct_scattered", "direct_unscattered", "diffuse", "total"},
    "irradiance_sensors.tsv": {"direct_scattered", "direct_unscattered", "diffuse", "total"},
    "sweep.tsv": {"C_back", "L_target", "L_back"},  # orvel's; pallix's below
    "k.tsv": {"k"},
    "calibration.tsv": {"W"},
    "run.tsv": {"E", "K", "beta"},
}
PALLIX_SWEEP = {"E", "K", "beta"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(program, args, folder):
    result = subprocess.run([program] + args, cwd=folder, capture_output=True, text=True)
    check(result.returncode == 0, f"{os.path.basename(program)} {' '.join(args)}: status "
                                  f"{result.returncode}: {result.stderr}")


def check_table(path, estimates):
    name = os.path.basename(path)
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    check(len(rows) >= 2, f"{name}: no rows")
    header, body = rows[0], rows[1:]
    units = {}
    for column in header:
        if column in IDENTIFIERS:
            continue
        match = COLUMN.match(column)
        check(match is not None, f"{name}: column {column!r} has no unit")
        if match:
            units[match["name"]] = match["unit"]
    for estimate in estimates:
        check(estimate in units, f"{name}: no estimate {estimate}")
        check(units.get(estimate + "_se") == units.get(estimate),
              f"{name}: no standard error beside {estimate} in its unit")
    for estimate in estimates:
        check(units.get(estimate + "_vov") == "1", f"{name}: no check of the error beside {estimate}")
    for column in units:
        if column.endswith("_se"):
            check(column[:-3] in units, f"{name}: {column} stands beside no estimate")
        if column.endswith("_vov"):
            check(column[:-4] in units, f"{name}: {column} stands beside no estimate")
    for number, row in enumerate(body, start=2):
        check(len(row) == len(header), f"{name} line {number}: {len(row)} fields for {len(header)} columns")
        for column, cell in zip(header, row):
            if column == "array":
                continue
            try:
                value = float(cell)
            except ValueError:
                check(False, f"{name} line {number}: {column} = {cell!r} is not a number")
                continue
            if column.split("[")[0].endswith("_se"):
                check(math.isnan(value) or value >= 0, f"{name} line {number}: negative {column}")
    return header, body


def check_folder(folder, program, command):
    with open(os.path.join(folder, "run.json")) as f:
        record = json.load(f)
    check(record["program"] == program and record["command"] == command, f"{folder}: run.json of another run")
    for key in ("version", "revision", "started", "elapsedSeconds", "seed", "threads", "photons", "settings",
                "warnings", "files"):
        check(key in record, f"{folder}: run.json has no {key}")
    check(sorted(record["files"]) == sorted(os.listdir(folder)), f"{folder}: run.json lists {record['files']}")
    tables = [name for name in os.listdir(folder) if name.endswith(".tsv")]
    check(tables, f"{folder}: no table")
    for name in tables:
        estimates = PALLIX_SWEEP if (program, name) == ("pallix", "sweep.tsv") else ESTIMATES[name]
        check_table(os.path.join(folder, name), estimates)


with tempfile.TemporaryDirectory() as work:
    small = ["--quiet", "--seed", "3", "--threads", "2"]
    run(ORVEL, ["run", "--set", "Nphoton=1000", "--set", "NSensor=3", "--set", "isReferenceTargetPresent=true",
                "--out", "orvel-run"] + small, work)
    check_folder(os.path.join(work, "orvel-run"), "orvel", "run")
    run(ORVEL, ["sweep", "--vary", "w0=0.5,0.9", "--vary", "targetDepth=2:4:2", "--set", "Nphoton=500",
                "--set", "NSensor=2", "--out", "orvel-sweep"] + small, work)
    check_folder(os.path.join(work, "orvel-sweep"), "orvel", "sweep")
    header, body = check_table(os.path.join(work, "orvel-sweep", "sweep.tsv"), ESTIMATES["sweep.tsv"])
    check(len(body) == 2 * 2 * 2, "orvel sweep: one row per point and sensor")
    check("w0[1]" in header and "targetDepth[m]" in header, "orvel sweep: the varied settings with units")

    run(PALLIX, ["k", "--set", "Nphoton=20000", "--out", "pallix-k"] + small, work)
    check_folder(os.path.join(work, "pallix-k"), "pallix", "k")
    run(PALLIX, ["calibrate", "--set", "Nphoton=1000", "--out", "pallix-calibrate"] + small, work)
    check_folder(os.path.join(work, "pallix-calibrate"), "pallix", "calibrate")
    with open(os.path.join(work, "weighting.txt")) as written, \
            open(os.path.join(work, "pallix-calibrate", "weighting.txt")) as kept:
        check(written.read() == kept.read(), "pallix calibrate: the folder keeps the weighting table it wrote")
    run(PALLIX, ["run", "--channels", "a,beta", "--k", "0.02", "--set", "Nphoton=4000", "--out", "pallix-run"]
        + small, work)
    check_folder(os.path.join(work, "pallix-run"), "pallix", "run")
    run(PALLIX, ["sweep", "--channels", "a,beta", "--k", "0.02", "--set", "Nphoton=1000", "--set", "startw0=0.5",
                 "--out", "pallix-sweep"] + small, work)
    check_folder(os.path.join(work, "pallix-sweep"), "pallix", "sweep")
    check(os.path.exists(os.path.join(work, "pallix-sweep", "batchResult.txt")),
          "pallix sweep: batchResult.txt beside the tidy table")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
