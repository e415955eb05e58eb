#!/usr/bin/env python3
"""Synthesises the game's interface sounds into assets/sounds/ as mono OGG Vorbis.

Run from the repo root: python3 tools/make_sounds.py
Needs python3-numpy and oggenc (vorbis-tools). Every sound uses a fixed random seed
and oggenc gets a fixed serial number, so a re-run writes identical files.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
PEAK_DBFS = -3.0
OUT_DIR = os.path.join("assets", "sounds")


def seconds(duration):
    return np.arange(int(duration * RATE)) / RATE


def silence(duration):
    return np.zeros(int(duration * RATE))


def place(track, sound, at):
    """Mixes sound into track starting at `at` seconds, growing the track if needed."""
    start = int(at * RATE)
    end = start + len(sound)
    if end > len(track):
        track = np.concatenate([track, np.zeros(end - len(track))])
    track[start:end] += sound
    return track


def envelope(t, attack, decay):
    """Quick linear attack, then exponential decay with time constant `decay`."""
    rise = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    return rise * np.exp(-np.maximum(t - attack, 0.0) / decay)


def fade_edges(x, fade_in=0.003, fade_out=0.02):
    n_in, n_out = int(fade_in * RATE), int(fade_out * RATE)
    x = x.copy()
    if n_in:
        x[:n_in] *= np.linspace(0.0, 1.0, n_in)
    if n_out:
        x[-n_out:] *= np.linspace(1.0, 0.0, n_out)
    return x


def band_filter(x, low, high, soft=1.5):
    """Zero-phase band-pass in the frequency domain with gently sloped edges."""
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    gain = np.ones_like(freqs)
    if low > 0:
        gain *= 1.0 / (1.0 + (low / np.maximum(freqs, 1.0)) ** (2 * soft))
    if high > 0:
        gain *= 1.0 / (1.0 + (freqs / high) ** (2 * soft))
    return np.fft.irfft(spectrum * gain, len(x))


def swept_band(noise, centres, q):
    """Noise through a state-variable band-pass whose centre follows `centres` (Hz per sample)."""
    out = np.empty_like(noise)
    low = band = 0.0
    damping = 1.0 / q
    for i, sample in enumerate(noise):
        f = 2.0 * np.sin(np.pi * min(centres[i], RATE / 6) / RATE)
        low += f * band
        high = sample - low - damping * band
        band += f * high
        out[i] = band
    return out


def note(freq, duration, harmonics=(1.0,), attack=0.005, decay=0.3, vibrato=0.0):
    t = seconds(duration)
    phase = 2 * np.pi * freq * t
    if vibrato:
        phase += vibrato * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.15, 1.0)
    tone = sum(a * np.sin((k + 1) * phase) for k, a in enumerate(harmonics))
    return fade_edges(tone * envelope(t, attack, decay), 0.0, 0.01)


def bell(freq, duration=0.6, decay=0.25):
    """Soft glockenspiel-like tone: fundamental plus quickly fading overtones."""
    t = seconds(duration)
    tone = (np.sin(2 * np.pi * freq * t)
            + 0.35 * np.sin(2 * np.pi * 2.0 * freq * t) * np.exp(-t / (decay * 0.4))
            + 0.15 * np.sin(2 * np.pi * 3.01 * freq * t) * np.exp(-t / (decay * 0.2)))
    return fade_edges(tone * envelope(t, 0.003, decay), 0.0, 0.01)


MIDI = {"G3": 55, "C4": 60, "E4": 64, "G4": 67, "A4": 69, "C5": 72, "D5": 74, "E5": 76,
        "F5": 77, "G5": 79, "A5": 81, "C6": 84, "D6": 86, "E6": 88, "G6": 91, "C7": 96, "E7": 100}


def hz(name):
    return 440.0 * 2 ** ((MIDI[name] - 69) / 12)


def make_click(rng):
    t = seconds(0.09)
    freq = 380 + 600 * np.exp(-t / 0.012)
    body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * envelope(t, 0.001, 0.018)
    tick = band_filter(rng.standard_normal(len(t)), 800, 4000) * envelope(t, 0.0005, 0.004)
    return body + 0.25 * tick / np.max(np.abs(tick))


def make_right(rng):
    track = silence(0.1)
    for i, name in enumerate(["C6", "E6", "G6"]):
        track = place(track, bell(hz(name), 0.7, 0.22 + 0.08 * i), 0.11 * i)
    return track


def make_wrong(rng):
    track = silence(0.1)
    for i, (start, end) in enumerate([(hz("E4"), hz("C4")), (hz("C4"), hz("G3"))]):
        t = seconds(0.32)
        freq = end + (start - end) * np.exp(-t / 0.05)
        wobble = 1.0 + 0.02 * np.sin(2 * np.pi * 9 * t)
        phase = 2 * np.pi * np.cumsum(freq * wobble) / RATE
        tone = np.sin(phase) + 0.3 * np.sin(2 * phase) + 0.1 * np.sin(3 * phase)
        track = place(track, fade_edges(tone * envelope(t, 0.008, 0.12)), 0.22 * i)
    return track


def clap(rng):
    t = seconds(0.05)
    burst = rng.standard_normal(len(t)) * envelope(t, 0.0008, 0.006 + 0.006 * rng.random())
    centre = rng.uniform(900, 2200)
    return band_filter(burst, centre * 0.55, centre * 1.8, soft=1.0)


def make_applause(rng):
    duration = 3.0
    track = silence(duration)
    for _ in range(14):  # clappers, each at its own pace
        pace = rng.uniform(3.5, 5.5)
        at = rng.uniform(0.0, 0.25)
        loud = rng.uniform(0.5, 1.0)
        while at < duration - 0.1:
            track = place(track, loud * clap(rng), at)
            at += rng.normal(1.0 / pace, 0.02)
    track = track[:int(duration * RATE)]
    bed = band_filter(rng.standard_normal(len(track)), 350, 2800)
    slow = band_filter(rng.standard_normal(len(track)), 0, 4)
    bed *= 1.0 + 0.6 * slow / np.max(np.abs(slow))
    # Soft saturation tames single loud claps so the crowd sounds full rather than spiky.
    track = np.tanh(2.5 * track / np.max(np.abs(track))) + 0.25 * bed / np.max(np.abs(bed))
    t = seconds(duration)
    track *= np.minimum(t / 0.12, 1.0) * np.clip((duration - t) / 1.1, 0.0, 1.0) ** 1.5
    cheer = silence(0.1)
    for i, name in enumerate(["C5", "E5", "G5", "C6"]):
        length = 0.5 if i == 3 else 0.16
        cheer = place(cheer, note(hz(name), length, (1.0, 0.4, 0.15), 0.01, 0.25 if i == 3 else 0.12,
                                  vibrato=0.3), 0.14 * i)
    track = band_filter(track, 0, 9000)
    track = place(0.8 * track, 0.35 * cheer / np.max(np.abs(cheer)), 0.25)
    return track


def make_praise(rng):
    track = silence(0.1)
    for i, name in enumerate(["C6", "E6", "G6", "C7", "E7"]):
        track = place(track, 0.8 * bell(hz(name), 0.7, 0.2), 0.065 * i)
    t = seconds(0.8)
    shimmer = sum(np.sin(2 * np.pi * f * t + p) for f, p in [(3951, 0.0), (4699, 1.0), (5274, 2.0)])
    shimmer *= (0.5 + 0.5 * np.sin(2 * np.pi * 14 * t)) * envelope(t, 0.05, 0.25)
    track = place(track, 0.12 * shimmer, 0.3)
    return track[:int(1.1 * RATE)]


def make_sweep(rng, duration, start_hz, end_hz, q, grain=0.0):
    t = seconds(duration)
    centres = start_hz * (end_hz / start_hz) ** (t / duration)
    noise = rng.standard_normal(len(t))
    if grain:  # paper-like roughness for the card slide
        noise *= 1.0 + grain * band_filter(rng.standard_normal(len(t)), 20, 200) * 4
    sound = swept_band(noise, centres, q)
    shape = np.sin(np.pi * np.clip(t / duration, 0, 1)) ** 1.5 * (0.3 + 0.7 * t / duration)
    return fade_edges(sound * shape)


def make_whoosh(rng):
    return make_sweep(rng, 0.42, 350, 2600, 1.6)


def make_swoosh_card(rng):
    sound = make_sweep(rng, 0.28, 1400, 4800, 1.2, grain=0.5)
    return band_filter(sound, 500, 7000)


def make_pop(rng):
    t = seconds(0.15)
    burst = band_filter(rng.standard_normal(len(t)), 150, 3500) * envelope(t, 0.0005, 0.012)
    thump = np.sin(2 * np.pi * np.cumsum(220 * np.exp(-t / 0.04) + 90) / RATE) * envelope(t, 0.001, 0.03)
    return burst / np.max(np.abs(burst)) + 0.7 * thump


def make_fanfare(rng):
    brass = (1.0, 0.6, 0.4, 0.25, 0.12, 0.06)
    melody = [("G4", 0.0, 0.12), ("C5", 0.13, 0.12), ("E5", 0.26, 0.12), ("G5", 0.39, 0.3),
              ("E5", 0.72, 0.14), ("G5", 0.87, 0.14), ("C6", 1.02, 0.9)]
    track = silence(0.1)
    for name, at, length in melody:
        decay = 0.6 if length > 0.5 else 0.2
        track = place(track, note(hz(name), length + 0.05, brass, 0.015, decay, vibrato=0.4), at)
    for name in ["C4", "E4", "G4", "C5"]:  # held chord under the last note
        track = place(track, 0.25 * note(hz(name), 0.95, brass[:3], 0.03, 0.5), 1.02)
    for name, at in [("C4", 0.0), ("G3", 0.39), ("C4", 0.72)]:
        track = place(track, 0.35 * note(hz(name), 0.3, (1.0, 0.3), 0.01, 0.15), at)
    return track[:int(2.1 * RATE)]


SOUNDS = [
    ("click", make_click), ("right", make_right), ("wrong", make_wrong),
    ("applause", make_applause), ("praise", make_praise), ("whoosh", make_whoosh),
    ("pop", make_pop), ("swoosh_card", make_swoosh_card), ("fanfare", make_fanfare),
]


def normalise(x):
    x = fade_edges(x - np.mean(x), 0.001, 0.01)
    return x * (10 ** (PEAK_DBFS / 20) / np.max(np.abs(x)))


def write_ogg(name, samples, serial):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, name + ".wav")
        with wave.open(wav_path, "wb") as wav:
            wav.setnchannels(1)
            wav.setsampwidth(2)
            wav.setframerate(RATE)
            wav.writeframes(np.round(samples * 32767).astype("<i2").tobytes())
        out_path = os.path.join(OUT_DIR, name + ".ogg")
        subprocess.run(["oggenc", "--quiet", "-q", "4", "--serial", str(serial), "-o", out_path, wav_path],
                       check=True)
    return out_path


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for index, (name, make) in enumerate(SOUNDS):
        rng = np.random.default_rng(1234 + index)
        samples = normalise(make(rng))
        path = write_ogg(name, samples, 2000 + index)
        print(f"{os.path.basename(path):18s} {len(samples) / RATE:5.2f} s")


if __name__ == "__main__":
    main()
