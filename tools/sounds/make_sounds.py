#!/usr/bin/env python3
"""Writes the two key sounds of typing practice into assets/sounds/.

click.wav: a short, soft tick for a correct key (a damped 2.2 kHz tone over a little noise).
error.wav: a low two-tone buzz for a wrong key (220 Hz, then 175 Hz, softly rounded).

Both are 16-bit mono PCM at 44.1 kHz. The output is deterministic, so running the script again
reproduces the committed files byte for byte.

    python3 tools/sounds/make_sounds.py
"""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 44100
OUT = Path(__file__).resolve().parents[2] / "assets" / "sounds"


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
        w.writeframes(frames)


def click():
    rng = random.Random(7)
    n = int(RATE * 0.035)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, i / (RATE * 0.0008))  # no hard edge at the start
        decay = math.exp(-t / 0.006)
        tone = math.sin(2 * math.pi * 2200 * t)
        noise = rng.uniform(-1.0, 1.0) * math.exp(-t / 0.002)
        out.append(0.28 * attack * decay * (0.8 * tone + 0.2 * noise))
    return out


def buzz():
    out = []
    for freq, length in ((220, 0.075), (175, 0.095)):
        n = int(RATE * length)
        fade = int(RATE * 0.008)
        for i in range(n):
            t = i / RATE
            # A square wave with its edges softened: a buzz, but not a harsh one.
            wave_value = math.tanh(3.0 * math.sin(2 * math.pi * freq * t)) / math.tanh(3.0)
            envelope = min(1.0, i / fade, (n - 1 - i) / fade)
            out.append(0.18 * envelope * wave_value)
        out.extend([0.0] * int(RATE * 0.01))
    return out


if __name__ == "__main__":
    write("click.wav", click())
    write("error.wav", buzz())
    print(f"wrote click.wav and error.wav to {OUT}")
