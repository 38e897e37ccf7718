#!/usr/bin/env python3
"""Finds the sounds of a window run in the wave file OpenAL Soft wrote (scripts/sound-check).

Usage: sound-check.py WAV STEPS_LOG
The file is read as far as it goes (a run that was stopped leaves its header's sizes unwritten). Its loudness is
measured in 20 ms windows; the run's steps (playtest's steps.log: seconds from the first step, then the step) say
when Play was clicked and when each shot was released. The sound device opens with the first sound, the menu music
of the first frame; the first sound to rise above it is the "Go" a second after Play, which places the run's steps
on the file. The menu music must sound before Play and each expected sound must start
near its step. Prints a table and exits 1 when a sound is missing.
"""
import math
import struct
import sys

WINDOW = 0.02  # seconds per loudness window
QUIET = 0.002  # RMS (full scale 1) below which a window counts as silence
# The stage music plays under everything at a steady loudness: a sound starts where the loudness rises this many
# times above the file's median (the music's level, or silence), after 0.3 s without such a rise.
RISE = 1.12
APART = 0.3
# How far a sound may start from its step: the device and the frames add a little on either side.
EARLY, LATE = 0.4, 0.6


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"sound-check: {path} is not a wave file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = pos + 8
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[body:body + 16])
        elif cid == b"data":
            end = len(data) if size == 0 or body + size > len(data) else body + size
            samples = data[body:end]
            break
        pos = body + size + (size & 1)
    if not fmt or samples is None:
        raise SystemExit(f"sound-check: {path} has no format or no data")
    _, channels, rate, _, align, bits = fmt
    if bits != 16:
        raise SystemExit(f"sound-check: {path} has {bits}-bit samples; the check reads 16-bit ones")
    frames = len(samples) // align
    values = struct.unpack(f"<{frames * channels}h", samples[:frames * align])
    return rate, channels, values


def loudness(rate, channels, values):
    per = int(rate * WINDOW) * channels
    out = []
    for i in range(0, len(values) - per + 1, per):
        chunk = values[i:i + per]
        out.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768.0)
    return out


def onsets(levels):
    if not levels:
        return []
    floor = max(sorted(levels)[len(levels) // 2], QUIET)
    found, last = [], -1e9
    for i, level in enumerate(levels):
        t = i * WINDOW
        if level > RISE * floor:
            if t - last > APART:
                found.append(t)
            last = t
    return found


def steps(path):
    out = []
    for line in open(path, encoding="utf-8"):
        parts = line.split(None, 1)
        if len(parts) == 2:
            out.append((float(parts[0]), parts[1].strip()))
    return out


def main(argv):
    rate, channels, values = read_wav(argv[1])
    levels = loudness(rate, channels, values)
    starts = onsets(levels)
    run = steps(argv[2])
    seconds = len(values) / channels / rate
    # The menu music starts the file. Play's "Ready" replaces it at about its loudness, so the next sound to rise is
    # the "Go" a second after the click: it places the run's steps on the file.
    click = next(t for t, s in run if s.startswith("click:"))
    later = [t for t in starts if t >= 1.0]
    go = later[0] if later else click + 1.0
    play = go - 1.0
    shift = play - click
    releases = [t + shift for t, s in run if s == "up"]
    print(f"sound-check: {seconds:.1f} s of sound, loudest {max(levels, default=0):.3f}, "
          f"usual {sorted(levels)[len(levels) // 2] if levels else 0:.3f}; Play at {play:.2f} s; "
          f"sounds start at {', '.join(f'{t:.2f}' for t in starts) or 'none'} s")
    before = levels[int(max(play - 2.0, 0) / WINDOW):int(max(play - 0.2, 0) / WINDOW)]
    menu = bool(before) and sum(level > QUIET for level in before) > 0.8 * len(before)
    expected = [("Go (control)", play + 1.0)] + \
        [(f"shot {k + 1}", t) for k, t in enumerate(releases)]
    missing = 0 if menu else 1
    print(f"{'sound':<14} {'due s':>6} {'heard at s':>11}")
    print(f"{'menu music':<14} {'before':>6} {'yes' if menu else 'MISSING':>11}")
    for name, due in expected:
        heard = [s for s in starts if due - EARLY <= s <= due + LATE]
        missing += not heard
        print(f"{name:<14} {due:6.2f} {f'{heard[0]:.2f}' if heard else 'MISSING':>11}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
