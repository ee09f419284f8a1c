#!/usr/bin/env python3
"""Every kind of result folder's results.nc, opened with xarray as a notebook would: one
open_dataset call, the tables' rows as real dimensions, and every value and standard
error equal to the one in the folder's tab-separated tables; units, the standard errors
linked as ancillary variables, and the run's settings, seed, version and command as
global attributes.

Usage: results_netcdf_test.py ORVEL PALLIX   (with Debian's python3-xarray, python3-netcdf4)
"""

import csv
import json
import math
import os
import subprocess
import sys
import tempfile

import xarray

ORVEL, PALLIX = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(program, args, folder):
    result = subprocess.run([program] + args, cwd=folder, capture_output=True, text=True)
    check(result.returncode == 0, f"{' '.join(args)}: status {result.returncode}: {result.stderr}")


def read_table(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    return rows[0], rows[1:]


def split(column):
    """'C_back[1]' -> ('C_back', '1'); 'sensor' -> ('sensor', None)."""
    if column.endswith("]") and "[" in column:
        name, unit = column[:-1].split("[", 1)
        return name, unit
    return column, None


def variable_names(header, dimensions, prefix=""):
    """The dataset's name of each column: a name several columns share takes its unit as
    a suffix (r_od, r_m), except in the first column of a dimension; a table's prefix goes
    before every name but the sensor's and its distances."""
    names = [split(c)[0] for c in header]
    result, seen = [], set()
    for i, (column, name) in enumerate(zip(header, names)):
        unit = split(column)[1]
        if names.count(name) > 1 and not (name in dimensions and name not in seen):
            base, suffix = name, ""
            for end in ("_se", "_vov"):
                if name.endswith(end):
                    base, suffix = name[:-len(end)], end
            if suffix == "_vov" and i >= 2 and names[i - 2] == base:
                unit = split(header[i - 2])[1]  # a check is told apart by its estimate's unit
            name = base + "_" + "".join(ch if ch.isalnum() else "_" for ch in unit) + suffix
        seen.add(split(column)[0])
        result.append(name if name in ("sensor", "r_od", "r_m") else prefix + name)
    return result


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


def compare(folder, table, dimensions, prefix="", renamed=None):
    """Each cell of the table equals the dataset's value at the row's place (a column in
    `renamed` under its name there)."""
    header, body = read_table(os.path.join(folder, table))
    names = [(renamed or {}).get(n, n) for n in variable_names(header, dimensions, prefix)]
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        for row in body:
            cells = dict(zip(names, row))
            place = {}
            for d in dimensions:
                key = d if d == "sensor" else prefix + d
                value = cells[key]
                place[key] = value if ds[key].dtype.kind in "OUS" else float(value)
            at = ds.sel(place) if place else ds
            for column, name, cell in zip(header, names, row):
                if name not in ds.variables:
                    check(False, f"{table}: no variable {name} in results.nc")
                    continue
                value = at[name].values
                if value.dtype.kind in "OUS":
                    check(str(value) == cell, f"{table}: {name} {value} for {cell}")
                else:
                    check(same(float(value), float(cell)), f"{table} {place}: {name} = {value}, table {cell}")
                unit = split(column)[1]
                if unit is not None:
                    check(ds[name].attrs.get("units") == ("1" if unit == "od" else unit),
                          f"{table}: {name} has units {ds[name].attrs.get('units')!r} for {unit!r}")
                if name + "_se" in ds.variables:
                    linked = name + "_se" + (" " + name + "_vov" if name + "_vov" in ds.variables else "")
                    check(ds[name].attrs.get("ancillary_variables") == linked,
                          f"{table}: {name} does not link {linked}")
                # A plot labels its axis "long_name [units]": short enough to stay whole.
                long_name = ds[name].attrs.get("long_name", "")
                check(len(long_name) <= 40, f"{table}: {name} has a long_name of {len(long_name)} characters")
    return names


def check_attributes(folder):
    with open(os.path.join(folder, "run.json")) as f:
        record = json.load(f)
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        attrs = ds.attrs
        check(attrs.get("Conventions") == "CF-1.8", f"{folder}: Conventions {attrs.get('Conventions')}")
        check(int(attrs.get("seed", -1)) == int(record["seed"]), f"{folder}: seed {attrs.get('seed')}")
        check(attrs.get("version") == record["version"], f"{folder}: version")
        check(attrs.get("command", "").split()[:2] == [record["program"], record["command"]],
              f"{folder}: command {attrs.get('command')!r}")
        for name, value in record["settings"].items():
            got = attrs.get("setting_" + name)
            if isinstance(value, bool):
                check(got == ("true" if value else "false"), f"{folder}: setting {name} = {got!r}")
            elif isinstance(value, (int, float)):
                check(got is not None and same(float(got), float(value)), f"{folder}: setting {name} = {got!r}")
            else:
                check(got == value, f"{folder}: setting {name} = {got!r}")
    check("results.nc" in record["files"], f"{folder}: run.json does not list results.nc")


with tempfile.TemporaryDirectory() as work:
    small = ["--quiet", "--seed", "5", "--threads", "2"]

    # orvel run: four tables over the sensors, two of them also over the arrays.
    run(ORVEL, ["run", "--set", "Nphoton=1000", "--set", "NSensor=3", "--set", "isReferenceTargetPresent=true",
                "--out", "run"] + small, work)
    folder = os.path.join(work, "run")
    compare(folder, "contrast.tsv", ["sensor"])
    compare(folder, "radiance.tsv", ["sensor"])
    compare(folder, "radiance_sensors.tsv", ["array", "sensor"], "radiance_")
    compare(folder, "irradiance_sensors.tsv", ["array", "sensor"], "irradiance_")
    check_attributes(folder)
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["C_back"].dims == ("sensor",), f"orvel run: C_back over {ds['C_back'].dims}")
        check({"r_od", "r_m"} <= set(ds.coords), f"orvel run: distances are not coordinates: {list(ds.coords)}")
        check(ds["radiance_total"].dims == ("radiance_array", "sensor"), "orvel run: radiance parts' dimensions")
        check(ds["visibility_range_od"].dims == () and ds["visibility_range_m_se"].dims == (),
              "orvel run: the visibility range is one value of the run")
        check(ds["visibility_range_od"].attrs.get("ancillary_variables")
              == "visibility_range_od_se visibility_range_od_vov",
              "orvel run: the visibility range does not link its error")

    # orvel sweep: the varied settings are dimensions, the last varying fastest.
    run(ORVEL, ["sweep", "--vary", "w0=0.5:0.9:0.1", "--vary", "targetDepth=2,5", "--set", "Nphoton=300",
                "--set", "NSensor=2", "--out", "sweep"] + small, work)
    folder = os.path.join(work, "sweep")
    compare(folder, "sweep.tsv", ["w0", "targetDepth", "sensor"])
    check_attributes(folder)
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["C_back"].dims == ("w0", "targetDepth", "sensor"), f"orvel sweep: C_back over {ds['C_back'].dims}")
        check(list(ds["w0"].values) == [0.5, 0.6, 0.7, 0.8, 0.9], f"orvel sweep: w0 = {ds['w0'].values}")
        check(ds["r_od"].dims == ("sensor",), f"orvel sweep: r_od over {ds['r_od'].dims}")
        check(ds["point"].dims == ("w0", "targetDepth"), f"orvel sweep: point over {ds['point'].dims}")
        check(ds["visibility_range_m"].dims == ("w0", "targetDepth"), "orvel sweep: a visibility range per point")

    # orvel range: the sensors it placed over "sensor", the range one value of the search.
    run(ORVEL, ["range", "--set", "contrastThreshold=0.1", "--precision", "0.1", "--out", "range"] + small, work)
    folder = os.path.join(work, "range")
    compare(folder, "range.tsv", [])
    compare(folder, "range_sensors.tsv", ["sensor"])
    check_attributes(folder)
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["C_back_signed"].dims == ("sensor",), f"orvel range: C_back_signed over {ds['C_back_signed'].dims}")
        check(ds["visibility_range_od"].dims == (), "orvel range: the range is one value of the search")

    # orvel run --precision: its sensors over "sensor", what ended its rounds scalars.
    run(ORVEL, ["run", "--precision", "0.1", "--set", "NSensor=3", "--out", "precise"] + small, work)
    folder = os.path.join(work, "precise")
    compare(folder, "contrast_precision.tsv", [])
    compare(folder, "contrast_sensors.tsv", ["sensor"])
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["C_back_relative_error"].dims == ("sensor",), "orvel run --precision: a relative error per sensor")

    # orvel range --vary: the range over the varied settings, every point's sensors over
    # "sensor" with their point.
    run(ORVEL, ["range", "--set", "contrastThreshold=0.1", "--precision", "0.1", "--vary", "w0=0.8,0.9",
                "--out", "ranges"] + small, work)
    folder = os.path.join(work, "ranges")
    compare(folder, "range.tsv", ["w0"])
    compare(folder, "range_sensors.tsv", ["sensor"], renamed={"point": "sensor_point"})
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["visibility_range_od"].dims == ("w0",), f"orvel range --vary: range over {ds['visibility_range_od'].dims}")
        check(list(ds["w0"].values) == [0.8, 0.9], f"orvel range --vary: w0 = {ds['w0'].values}")
        check(ds["sensor_point"].dims == ("sensor",), f"orvel range --vary: sensor_point over {ds['sensor_point'].dims}")
        check(ds["stopped_by"].dims == ("w0",), f"orvel range --vary: stopped_by over {ds['stopped_by'].dims}")

    # Repeated values form no grid: the points are the dimension, the settings coordinates.
    run(ORVEL, ["sweep", "--vary", "w0=0.6,0.7,0.6", "--set", "Nphoton=300", "--set", "NSensor=2", "--out", "again"]
        + small, work)
    folder = os.path.join(work, "again")
    compare(folder, "sweep.tsv", ["point", "sensor"])
    with xarray.open_dataset(os.path.join(folder, "results.nc")) as ds:
        check(ds["C_back"].dims == ("point", "sensor"), f"repeated sweep: C_back over {ds['C_back'].dims}")
        check(ds["w0"].dims == ("point",), f"repeated sweep: w0 over {ds['w0'].dims}")

    # pallix: k and a run are scalars, a calibration is over the distance, a sweep over w0.
    run(PALLIX, ["k", "--set", "Nphoton=5000", "--out", "k"] + small, work)
    compare(os.path.join(work, "k"), "k.tsv", [])
    check_attributes(os.path.join(work, "k"))
    run(PALLIX, ["calibrate", "--set", "Nphoton=1000", "--out", "calibrate"] + small, work)
    compare(os.path.join(work, "calibrate"), "calibration.tsv", ["distance"])
    check_attributes(os.path.join(work, "calibrate"))
    run(PALLIX, ["run", "--channels", "a,beta", "--k", "0.02", "--set", "Nphoton=2000", "--out", "prun"] + small,
        work)
    compare(os.path.join(work, "prun"), "run.tsv", [])
    run(PALLIX, ["sweep", "--channels", "a,beta", "--k", "0.02", "--set", "Nphoton=500", "--set", "startw0=0.5",
                 "--out", "psweep"] + small, work)
    compare(os.path.join(work, "psweep"), "sweep.tsv", ["w0"])
    check_attributes(os.path.join(work, "psweep"))
    with xarray.open_dataset(os.path.join(work, "psweep", "results.nc")) as ds:
        check(ds["K"].dims == ("w0",) and ds["beta"].dims == ("w0",), f"pallix sweep: K over {ds['K'].dims}")
        check(ds["c"].dims == (), "pallix sweep: c, the same for every w0, is a scalar")
        check(ds["K"].attrs.get("units") == "1/m", "pallix sweep: K's unit")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
