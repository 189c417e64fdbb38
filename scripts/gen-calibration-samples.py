#!/usr/bin/env python3
"""Writes the sample calibration tables assets/Serie<series>/R513/112/<TestKey>.txt.

The maker's calibration tables are not public, so the program ships sample tables computed
from a simple physical model. They let the program be tried out; they are not fit for real
measurements. Every file opens with a comment line saying so.

Model (colorimetric tests). The photometer shows the light that passes the cuvette as a
voltage in mV. By the Beer-Lambert law the absorbance grows linearly with the concentration c,
and the reading falls exponentially:

    U(c) = U0 * 10 ** (-eps * c)

U0 is the reading of the blank (c = 0). eps is chosen so that the reading reaches END_MV at
TOP_FACTOR times the upper end of the test's range; each series (reagent batch) differs a
little in eps and U0. The table lists every STEP_MV-th whole reading from U0 down to that
point with the concentration c(U) = log10(U0 / U) / eps.

The turbidity tests (Kalium, Chlorid, Kalium_M) attenuate the light in the same way. The
program multiplies their reading by the factor F (about 0.8) before the lookup, so their
tables are written in that corrected scale (a blank of about 720 instead of 900).

Model (pH tests). An indicator dye whose base form absorbs: the base fraction is
a = 1 / (1 + 10 ** (pKa - pH)), the absorbance A = A_ACID + (A_base - A_ACID) * a, and the
reading U = U0 * 10 ** (-A). pKa lies in the middle of the test's range; the table covers
PH_MARGIN beyond both ends of the range.

Calcium (freshwater) exists in series 18 and 19 only; its blank reads 770 mV, and the program
treats any reading above 770 as no calcium.

Run from anywhere: python3 scripts/gen-calibration-samples.py
"""

import math
import pathlib

PHOTOMETER_ID = "112"
SERIES = ("16", "17", "18", "19")
STEP_MV = 2
END_MV = 150
TOP_FACTOR = 1.2
A_ACID = 0.03
PH_MARGIN = 0.2

# Per series: relative change of eps, shift of the blank reading in mV.
BATCH = {"16": (0.04, -10), "17": (-0.03, 5), "18": (0.02, -5), "19": (0.0, 0)}

# TestKey: (kind, low, high, blank reading U0 in mV)
#   kind "conc": concentration (result unit mg/l), "ph": pH value
TESTS = {
    # freshwater
    "Nitrit": ("conc", 0.01, 2.0, 880),
    "Nitrat": ("conc", 0.1, 25.0, 840),
    "Phosphat": ("conc", 0.03, 6.0, 900),
    "Eisen_sensitiv": ("conc", 0.008, 2.0, 910),
    "Eisen_komplett": ("conc", 0.2, 20.0, 890),
    "Chlorid": ("conc", 2.5, 30.0, 720),
    "Magnesium": ("conc", 0.6, 25.0, 860),
    "Magnesium_1_11": ("conc", 7.0, 275.0, 860),
    "Kalium": ("conc", 0.3, 30.0, 740),
    "Silikat": ("conc", 0.025, 10.0, 905),
    "Ammonium_20": ("conc", 0.05, 2.0, 870),
    "Ammonium_5": ("conc", 0.3, 2.5, 870),
    "pH_45_565": ("ph", 4.5, 5.65, 950),
    "pH_566_8": ("ph", 5.66, 8.0, 950),
    "Sauerstoff": ("conc", 0.0, 10.0, 850),
    "Calcium": ("conc", 1.0, 100.0, 770),
    # seawater
    "Nitrit_M": ("conc", 0.01, 2.0, 875),
    "Nitrat_M": ("conc", 0.1, 25.0, 835),
    "Phosphat_M": ("conc", 0.03, 5.0, 895),
    "Magnesium_M": ("conc", 160.0, 2000.0, 860),
    "Kalium_M": ("conc", 9.0, 600.0, 730),
    "Silikat_M": ("conc", 0.025, 10.0, 900),
    "Calcium_25_M": ("conc", 200.0, 600.0, 820),
    "pH_7_96_M": ("ph", 7.0, 9.6, 950),
    "Kupfer_M": ("conc", 0.01, 0.5, 880),
    "Eisen_sensitiv_M": ("conc", 0.008, 2.0, 905),
}

ONLY_SERIES = {"Calcium": ("18", "19")}
# The calcium blank must stay at 770 mV, where the program cuts off.
FIXED_BLANK = {"Calcium"}

COMMENT = ("# Beispieltabelle, keine Kalibrierdaten des Herstellers: aus einem Modell erzeugt von "
           "scripts/gen-calibration-samples.py (sample table), nicht fuer echte Messungen.")


def decimals_for(kind, high):
    if kind == "ph":
        return 2
    if high <= 3:
        return 3
    if high <= 30:
        return 2
    if high <= 300:
        return 1
    return 0


def conc_rows(low, high, blank, eps_change):
    top = high * TOP_FACTOR
    eps = math.log10(blank / END_MV) / top * (1 + eps_change)
    end = math.floor(blank * 10 ** (-eps * top))
    rows = []
    reading = blank
    while True:
        rows.append((reading, math.log10(blank / reading) / eps))
        if reading <= end:
            break
        reading = max(reading - STEP_MV, end)
    return rows


def ph_rows(low, high, blank, eps_change):
    pka = (low + high) / 2
    # The base form absorbs so strongly that the top of the range reads about END_MV.
    alpha_top = 1 / (1 + 10 ** (pka - (high + PH_MARGIN)))
    a_base = A_ACID + (math.log10(blank / END_MV) - A_ACID) / alpha_top * (1 + eps_change)

    def reading_at(ph):
        alpha = 1 / (1 + 10 ** (pka - ph))
        return blank * 10 ** (-(A_ACID + (a_base - A_ACID) * alpha))

    def ph_at(reading):
        alpha = (math.log10(blank / reading) - A_ACID) / (a_base - A_ACID)
        return pka + math.log10(alpha / (1 - alpha))

    start = math.ceil(reading_at(low - PH_MARGIN))
    end = math.floor(reading_at(high + PH_MARGIN))
    rows = []
    reading = start
    while True:
        rows.append((reading, ph_at(reading)))
        if reading <= end:
            break
        reading = max(reading - STEP_MV, end)
    return rows


def table_text(key, series):
    kind, low, high, blank = TESTS[key]
    eps_change, shift = BATCH[series]
    if key not in FIXED_BLANK:
        blank += shift
    rows = (ph_rows if kind == "ph" else conc_rows)(low, high, blank, eps_change)
    unit = "pH" if kind == "ph" else "mg/l"
    places = decimals_for(kind, high)
    lines = [COMMENT, "mV\t" + unit]
    lines += ["%d\t%.*f" % (reading, places, value) for reading, value in rows]
    return "\n".join(lines) + "\n"


def main():
    assets = pathlib.Path(__file__).resolve().parent.parent / "assets"
    count = 0
    for series in SERIES:
        folder = assets / ("Serie" + series) / "R513" / PHOTOMETER_ID
        folder.mkdir(parents=True, exist_ok=True)
        for key in TESTS:
            if series not in ONLY_SERIES.get(key, SERIES):
                continue
            (folder / (key + ".txt")).write_text(table_text(key, series), encoding="utf-8")
            count += 1
    print("%d sample tables written below %s" % (count, assets))


if __name__ == "__main__":
    main()
