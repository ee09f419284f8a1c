#!/usr/bin/env python3
"""`orvel image --out`: the images load with xarray as floating-point data over (y, x)
with units and standard errors; the disk is brighter than the water around it in the
default scene and darker with albedo 0; the PNG is a whole picture; contrast.tsv and
run.json describe the run; the same seed gives the same images on 1 and 2 threads; and
records of `orvel run` without the camera's settings still repeat.

Usage: image_folder_test.py ORVEL   (with Debian's python3-xarray, python3-netcdf4)
"""

import csv
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy
import xarray

ORVEL = sys.argv[1]
failures = []

# A small image at 1 optical depth: the disk (45 degrees in radius) fills the middle, the
# edge pixels (51.8 degrees out) see water.
SMALL = ["--set", "imagePixels=9", "--set", "imageFieldOfView=110", "--set", "imageDistances=1"]


def check(condition, message):
    if not condition:
        failures.append(message)


def image(folder, name, extra, threads=2):
    out = os.path.join(folder, name)
    result = subprocess.run([ORVEL, "image", "--seed", "1", "--threads", str(threads), "--quiet", "--out", out]
                            + SMALL + extra, capture_output=True, text=True)
    check(result.returncode == 0, f"{name}: status {result.returncode}: {result.stderr}")
    return out, result.stdout


def png_size_and_pixels(path):
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG")
    at, idat, size = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        check(zlib.crc32(kind + body) == crc, f"{path}: bad CRC in {kind}")
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
            check(body[8:10] == b"\x08\x02", f"{path}: not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    width, height = size
    check(len(raw) == height * (1 + 3 * width), f"{path}: {len(raw)} bytes of pixels for {width} x {height}")
    return size, raw


with tempfile.TemporaryDirectory() as folder:
    bright, table = image(folder, "bright", ["--set", "imagePhotons=1500"])
    # Seen through 1 od of water, the black disk is darker than the water by less.
    dark, _ = image(folder, "dark", ["--set", "imagePhotons=5000", "--set", "targetAlbedo=0"])

    names = sorted(os.listdir(bright))
    check(names == ["contrast.tsv", "image_1.0od.nc", "image_1.0od.png", "run.json"], f"files: {names}")

    for folder_name, brighter in ((bright, True), (dark, False)):
        ds = xarray.open_dataset(os.path.join(folder_name, "image_1.0od.nc"))
        radiance, se = ds["radiance"], ds["radiance_se"]
        check(radiance.dims == ("y", "x") and radiance.shape == (9, 9), f"shape {radiance.dims} {radiance.shape}")
        check(radiance.dtype == numpy.float64, f"dtype {radiance.dtype}")
        check(radiance.attrs.get("units") == "W m-2 nm-1 sr-1", f"units {radiance.attrs.get('units')}")
        check(radiance.attrs.get("ancillary_variables") == "radiance_se", "radiance_se not linked")
        check(se.attrs.get("units") == "W m-2 nm-1 sr-1", "radiance_se without units")
        check(ds["x"].attrs.get("units") == "degree" and ds["y"].attrs.get("units") == "degree", "axes' units")
        # .plot() labels its axes "long_name [units]": short enough to stay whole.
        for name in ("x", "y", "radiance", "radiance_se"):
            check(len(ds[name].attrs.get("long_name", "")) <= 40, f"{name}: long_name {ds[name].attrs.get('long_name')}")
        check(bool((se > 0).all()), "a pixel without a standard error")
        check(ds["x"].values[0] < 0 < ds["x"].values[-1] and ds["y"].values[0] > 0 > ds["y"].values[-1],
              f"axes {ds['x'].values} {ds['y'].values}")
        check(ds.attrs.get("distance_od") == 1.0 and ds.attrs.get("setting_imagePixels") == 9,
              f"attributes {ds.attrs}")
        centre = radiance.isel(x=[3, 4, 5], y=[3, 4, 5]).mean()
        centre_se = numpy.sqrt((se.isel(x=[3, 4, 5], y=[3, 4, 5]) ** 2).sum()) / 9
        surround = radiance.isel(y=4, x=[0, 8]).mean()
        surround_se = numpy.sqrt((se.isel(y=4, x=[0, 8]) ** 2).sum()) / 2
        gap = float(centre - surround)
        spread = 3 * float(numpy.hypot(centre_se, surround_se))
        if brighter:
            check(gap > spread, f"the disk is not brighter than the water: {gap} vs {spread}")
        else:
            check(gap < -spread, f"the black disk is not darker than the water: {gap} vs {spread}")
        ds.close()

    rows = list(csv.reader(open(os.path.join(bright, "contrast.tsv")), delimiter="\t"))
    check(rows[0][:3] == ["r[od]", "r[m]", "L_centre[W/m^2/nm/sr]"] and len(rows) == 2, f"contrast.tsv {rows}")
    # With --quiet too, standard output is contrast.tsv, then each distance's contrast in words.
    saved = open(os.path.join(bright, "contrast.tsv")).read()
    check(table.startswith(saved), "standard output does not start with contrast.tsv")
    words = table[len(saved):].splitlines()
    check(len(words) == 1 and words[0].startswith("r = 1.0 od: contrast of the centre against the edge ")
          and " \u00b1 " in words[0], f"the contrast in words after the table: {words}")
    record = json.load(open(os.path.join(bright, "run.json")))
    check(record["command"] == "image" and record["seed"] == 1, "run.json")
    check(record["settings"]["imageDistances"] == "1", f"run.json settings {record['settings'].get('imageDistances')}")
    check("image_1.0od.png" in record["files"], f"run.json files {record['files']}")

    (width, height), raw = png_size_and_pixels(os.path.join(bright, "image_1.0od.png"))
    check(width > 256 and height > 256, f"picture {width} x {height}")
    # The image's middle (the disk) and its colour bar's top and bottom differ.
    def pixel(x, y):
        at = y * (1 + 3 * width) + 1 + 3 * x
        return raw[at:at + 3]
    check(pixel(10 + 135, 10 + 135) != pixel(10 + 5, 10 + 135), "the disk and the water share a colour")

    # Same seed, same images on 1 and 2 threads.
    one, _ = image(folder, "one", ["--set", "imagePhotons=1500"], threads=1)
    for name in ("image_1.0od.png", "contrast.tsv"):
        check(open(os.path.join(one, name), "rb").read() == open(os.path.join(bright, name), "rb").read(),
              f"{name} differs between 1 and 2 threads")
    a = xarray.open_dataset(os.path.join(one, "image_1.0od.nc"))
    b = xarray.open_dataset(os.path.join(bright, "image_1.0od.nc"))
    check(bool((a["radiance"] == b["radiance"]).all() and (a["radiance_se"] == b["radiance_se"]).all()),
          "radiance differs between 1 and 2 threads")

    # A record of `orvel run` made before the camera's settings existed is still whole
    # for `orvel run --from-run`.
    result = subprocess.run([ORVEL, "run", "--quiet", "--seed", "2", "--set", "Nphoton=10", "--set", "NSensor=2",
                             "--out", os.path.join(folder, "run")], capture_output=True, text=True)
    check(result.returncode == 0, f"orvel run: {result.stderr}")
    path = os.path.join(folder, "run", "run.json")
    record = json.load(open(path))
    check("imagePixels" in record["settings"], "run.json of orvel run without the camera's settings")
    record["settings"] = {k: v for k, v in record["settings"].items() if not k.startswith("image")}
    json.dump(record, open(path, "w"))
    result = subprocess.run([ORVEL, "run", "--quiet", "--from-run", path, "--no-run", "--write-settings",
                             os.path.join(folder, "s.txt")], capture_output=True, text=True)
    check(result.returncode == 0, f"an older record of orvel run is refused: {result.stderr}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
