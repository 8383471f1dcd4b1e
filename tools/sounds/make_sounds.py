#!/usr/bin/env python3
"""Writes the client's two short mail sounds (16-bit mono WAV) into app/assets/sounds/.

mail_in.wav: a soft rising two-note chime; mail_out.wav: a short falling glide.
Run from the repository root: python3 tools/sounds/make_sounds.py
"""
import math
import struct
import wave
from pathlib import Path

RATE = 44100


def envelope(i, n, attack=0.01, release=0.6):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack)
    r = min(1.0, max(0.0, (length - t) / (length * release)))
    return a * r


def tone(freqs, seconds, volume=0.35):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        # Each note takes an equal share of the time; a little overtone makes it bell-like.
        f = freqs[min(len(freqs) - 1, int(t / seconds * len(freqs)))]
        s = math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * 2 * f * t)
        out.append(volume * envelope(i, n) * s / 1.25)
    return out


def glide(start, end, seconds, volume=0.3):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        f = start + (end - start) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n, release=0.8) * math.sin(phase))
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    target = Path("app/assets/sounds")
    target.mkdir(parents=True, exist_ok=True)
    write(target / "mail_in.wav", tone([880.0, 1318.5], 0.42))
    write(target / "mail_out.wav", glide(1200.0, 520.0, 0.28))
