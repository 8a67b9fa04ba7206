#!/usr/bin/env python3
"""Synthesises every sound of the game into content/sounds/: the car's effects as 16-bit mono
WAV (engine loop, crash, tyre squeal, gear shift, wind), the interface's (countdown beeps,
click, coin, reward, star awards) and two music loops as Ogg Vorbis (menu and driving).

Nothing is recorded or downloaded: every clip is made here from sine waves, noise and
envelopes with a fixed seed, so a run gives the same samples every time (the Ogg files are
encoded by vorbis-tools' oggenc with a fixed stream serial, so they come out byte for byte the
same too). Only the Python standard library is used.

Each clip gets a description NAME.json beside its samples: {"file": "NAME.wav", "length": S},
which is what scenes name ("sounds/Engine"). A recorded WAV can replace any clip: drop it in
as NAME.wav and point the description at it (or name "sounds/NAME" with no description).

    tools/make_sounds.py [--out DIR]
"""

import argparse
import array
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 44100
SEED = 20240611
TWO_PI = 2 * math.pi

# The engine loop's firing note at pitch 1, Hz. The car plays it at 0.7 (idle) to 1.8 (the
# limiter) times this: 56 Hz to 144 Hz, a four-cylinder's rumble to its howl.
ENGINE_HZ = 80
# The countdown: beeps where GameController's countdown shows "3", "2", "1" and "GO!",
# seconds after the clip starts (it starts with the "3").
COUNTDOWN_BEEPS = (0.0, 0.9, 1.6)
COUNTDOWN_GO = 2.3
COUNTDOWN_BEEP_HZ = 660
COUNTDOWN_GO_HZ = 1320


# ---------------------------------------------------------------------------------------------
# Building blocks: a clip is a list of floats (mono) or two lists (stereo), -1 to 1.


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def noise(rng, n):
    return [rng.random() * 2 - 1 for _ in range(n)]


def lowpass(x, hz):
    """One-pole low-pass: a gentle 6 dB per octave above `hz`."""
    a = 1 - math.exp(-TWO_PI * hz / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, hz):
    low = lowpass(x, hz)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, lo, hi):
    return highpass(lowpass(lowpass(x, hi), hi), lo)


def normalise(x, peak):
    top = max(abs(v) for v in x) or 1.0
    return [v * peak / top for v in x]


def seamless(x, fade):
    """A loop whose end runs into its start: the last `fade` samples are blended into the first."""
    n = len(x) - fade
    out = x[:n]
    for i in range(fade):
        w = i / fade
        out[i] = x[n + i] * (1 - w) + x[i] * w
    return out


def add_into(mix, at, sig, gain=1.0, wrap=False):
    """Adds `sig` into `mix` from sample `at`; with `wrap` what runs past the end comes round
    to the start (a loop's tails)."""
    n = len(mix)
    if wrap:
        for i, v in enumerate(sig):
            mix[(at + i) % n] += v * gain
    else:
        for i, v in enumerate(sig[: max(0, n - at)]):
            mix[at + i] += v * gain


def tone(hz, seconds, attack=0.005, decay=None, harmonics=((1, 1.0),), phase=0.0):
    """A note of partials (multiple, level) with a linear attack and an exponential decay
    (`decay`: seconds to fall by 60 dB; None holds it to the end with a short release)."""
    n = int(round(seconds * RATE))
    na = max(1, int(attack * RATE))
    k = math.log(1000) / (decay * RATE) if decay else 0.0
    nr = min(n, int(0.01 * RATE))
    w = [TWO_PI * hz * m / RATE for m, _ in harmonics]
    levels = [lv for _, lv in harmonics]
    out = []
    for i in range(n):
        env = min(1.0, i / na) * (math.exp(-k * i) if decay else 1.0)
        if not decay and i > n - nr:
            env *= (n - i) / nr
        s = 0.0
        for wi, lv in zip(w, levels):
            s += lv * math.sin(wi * i + phase)
        out.append(s * env)
    return out


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------------------------------------
# The car


def engine_loop(rng):
    """One second (80 firing cycles exactly) of a four-cylinder at steady revs: the firing
    note strongest, its harmonics falling off, a half-order rumble (cylinders never fire quite
    alike) and a little exhaust hiss, all periodic in the second so that the loop has no seam."""
    n = RATE
    f = ENGINE_HZ
    parts = [(1, 1.0), (2, 0.45), (3, 0.30), (4, 0.16), (5, 0.10), (6, 0.06), (0.5, 0.22), (1.5, 0.12)]
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for m, lv in parts:
            s += lv * math.sin(TWO_PI * f * m * t + m * 0.7)
        out.append(s)
    hiss = seamless(bandpass(noise(rng, n + 2205), 300, 2500), 2205)
    hiss = normalise(hiss, 0.12)
    # The hiss pulses with the firing, as an exhaust does.
    out = [v + h * (0.6 + 0.4 * math.sin(TWO_PI * f * i / RATE)) for i, (v, h) in enumerate(zip(out, hiss))]
    return normalise(out, 0.55)


def crash(rng):
    """A body hitting something: a low thump, crumpling noise and a short metallic ring."""
    n = int(0.9 * RATE)
    body = lowpass(noise(rng, n), 1800)
    crumple = [v * math.exp(-6 * i / RATE) * (1 + 0.5 * math.sin(TWO_PI * 23 * i / RATE)) for i, v in enumerate(body)]
    thump = [math.sin(TWO_PI * (45 + 60 * math.exp(-20 * i / RATE)) * i / RATE) * math.exp(-9 * i / RATE)
             for i in range(n)]
    ring = tone(1, 0.9, attack=0.001, decay=0.5, harmonics=((587, 0.5), (1093, 0.35), (1731, 0.25), (2410, 0.15)))
    mix = [0.7 * c + 0.9 * t + 0.25 * r for c, t, r in zip(crumple, thump, ring)]
    return normalise(mix, 0.8)


def squeal(rng):
    """Tyres at the limit of grip: a wavering whistle over rough noise, one second, periodic."""
    n = RATE
    fc, depth, rate = 1150, 40.0, 6  # Hz, Hz of waver, wavers a second (whole numbers: periodic)
    out = []
    for i in range(n):
        t = i / RATE
        ph = TWO_PI * fc * t - (depth / rate) * math.cos(TWO_PI * rate * t)
        out.append(math.sin(ph) + 0.35 * math.sin(2 * ph) + 0.15 * math.sin(3 * ph))
    rough = normalise(seamless(bandpass(noise(rng, n + 2205), 800, 4000), 2205), 0.5)
    return normalise([v * (0.8 + 0.2 * math.sin(TWO_PI * 3 * i / RATE)) + r for i, (v, r) in enumerate(zip(out, rough))], 0.5)


def gear_shift(rng):
    """The gearbox's clunk: a short low knock and a click."""
    n = int(0.25 * RATE)
    knock = [math.sin(TWO_PI * 95 * i / RATE) * math.exp(-30 * i / RATE) for i in range(n)]
    click = lowpass(noise(rng, n), 3000)
    click = [v * math.exp(-120 * i / RATE) for i, v in enumerate(click)]
    late = silence(0.06) + [v * 0.6 for v in click]
    mix = [k + c + (late[i] if i < len(late) else 0) for i, (k, c) in enumerate(zip(knock, click))]
    return normalise(mix, 0.6)


def wind(rng):
    """Air rushing past: two seconds of filtered noise that swells and eases, looped."""
    n = 2 * RATE
    fade = RATE // 4
    air = bandpass(noise(rng, n + fade), 150, 1200)
    swell = [0.7 + 0.3 * math.sin(TWO_PI * 0.5 * i / RATE) for i in range(n + fade)]
    return normalise(seamless([a * s for a, s in zip(air, swell)], fade), 0.45)


# ---------------------------------------------------------------------------------------------
# The interface


def beep(hz, seconds):
    return tone(hz, seconds, attack=0.004, harmonics=((1, 1.0), (2, 0.2), (3, 0.08)))


def countdown(rng):
    """Three short beeps and a long high one, at the moments the countdown shows 3, 2, 1, GO!."""
    mix = silence(3.2)
    for at in COUNTDOWN_BEEPS:
        add_into(mix, int(at * RATE), beep(COUNTDOWN_BEEP_HZ, 0.18))
    add_into(mix, int(COUNTDOWN_GO * RATE), beep(COUNTDOWN_GO_HZ, 0.6))
    return normalise(mix, 0.6)


def click(rng):
    """A soft tick for a button."""
    n = int(0.04 * RATE)
    tick = [math.sin(TWO_PI * 1800 * i / RATE) * math.exp(-160 * i / RATE) for i in range(n)]
    return normalise(tick, 0.4)


def chime(hz, seconds, decay):
    return tone(hz, seconds, attack=0.002, decay=decay, harmonics=((1, 1.0), (2, 0.3), (4.2, 0.1)))


def coin(rng):
    """The coins of a finish being counted: the two-note coin chime, B5 then E6."""
    mix = silence(0.5)
    add_into(mix, 0, chime(midi_hz(83), 0.08, 0.5))
    add_into(mix, int(0.075 * RATE), chime(midi_hz(88), 0.42, 0.35))
    return normalise(mix, 0.5)


def reward(rng):
    """A reward granted: a bright arpeggio up a major chord, C6 E6 G6 C7."""
    mix = silence(1.0)
    for k, note in enumerate((84, 88, 91, 96)):
        add_into(mix, int(k * 0.08 * RATE), chime(midi_hz(note), 1.0 - k * 0.08, 0.6), 0.8)
    return normalise(mix, 0.5)


# The star chimes wait for the coin chime, which the finish panel plays with them.
STARS_AFTER = 0.45


def stars(count):
    """One rising chime per star awarded, a quarter of a second apart, after the coins."""
    def make(rng):
        mix = silence(STARS_AFTER + 0.25 * (count - 1) + 0.7)
        for k in range(count):
            add_into(mix, int((STARS_AFTER + k * 0.25) * RATE), chime(midi_hz(79 + 5 * k), 0.7, 0.45))
        return normalise(mix, 0.5)
    return make


# ---------------------------------------------------------------------------------------------
# Music: a chord progression on an electric piano, bass, drums and a simple tune, looped with
# the tails of the last notes carried round to the start.


def epiano(hz, seconds):
    """Two-operator FM: a bell-like attack that mellows as the modulation dies away."""
    n = int(round(seconds * RATE))
    w = TWO_PI * hz / RATE
    out = []
    for i in range(n):
        env = min(1.0, i / 200) * math.exp(-2.2 * i / RATE)
        if i > n - 800:
            env *= (n - i) / 800
        index = 1.4 * math.exp(-7 * i / RATE)
        out.append(env * math.sin(w * i + index * math.sin(w * i)))
    return out


def bass(hz, seconds):
    return tone(hz, seconds, attack=0.006, decay=seconds * 3,
                harmonics=((1, 1.0), (2, 0.35), (3, 0.12)))


def lead(hz, seconds):
    """A soft, slightly vibrating flute-like voice."""
    n = int(round(seconds * RATE))
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        ph += TWO_PI * hz * (1 + 0.004 * math.sin(TWO_PI * 5 * t) * min(1.0, t * 4)) / RATE
        env = min(1.0, i / 1500) * (1 if i < n - 2000 else max(0.0, (n - i) / 2000))
        out.append(env * (math.sin(ph) + 0.2 * math.sin(2 * ph) + 0.05 * math.sin(3 * ph)))
    return out


def kick(rng):
    n = int(0.3 * RATE)
    out, ph = [], 0.0
    for i in range(n):
        ph += TWO_PI * (48 + 110 * math.exp(-35 * i / RATE)) / RATE
        out.append(math.sin(ph) * math.exp(-11 * i / RATE))
    return out


def snare(rng):
    n = int(0.2 * RATE)
    rattle = bandpass(noise(rng, n), 1200, 7000)
    return [0.8 * r * math.exp(-22 * i / RATE) + 0.5 * math.sin(TWO_PI * 190 * i / RATE) * math.exp(-30 * i / RATE)
            for i, r in enumerate(rattle)]


def hat(rng):
    n = int(0.05 * RATE)
    sizzle = highpass(noise(rng, n), 7000)
    return [v * math.exp(-90 * i / RATE) for i, v in enumerate(sizzle)]


# Chords as MIDI notes (root first), one per bar.
C, G, AM, F, EM, DM = (48, 52, 55), (43, 50, 55, 59), (45, 52, 57, 60), (41, 48, 53, 57), (40, 47, 52, 55), (50, 53, 57)


def song(rng, bpm, progression, beats_per_chord, tune, drums, swing_hat, pan_chords=0.35):
    """A loop of len(progression) chords. `tune`: (beat, length in beats, MIDI note) list;
    `drums`: per bar, kick and snare beats."""
    beat = 60.0 / bpm
    beats = len(progression) * beats_per_chord
    n = int(round(beats * beat * RATE))
    left, right = [0.0] * n, [0.0] * n
    cache = {}

    def note(kind, make, hz, seconds):
        key = (kind, round(hz, 3), round(seconds, 4))
        if key not in cache:
            cache[key] = make(hz, seconds)
        return cache[key]

    def put(sig, at_beat, gain, pan):
        at = int(round(at_beat * beat * RATE))
        add_into(left, at, sig, gain * (1 - pan) * 0.5 * 1.4, wrap=True)
        add_into(right, at, sig, gain * (1 + pan) * 0.5 * 1.4, wrap=True)

    for k, chord in enumerate(progression):
        start = k * beats_per_chord
        root = chord[0]
        # The piano strikes the chord on the bar and again on the "and" of beat 3.
        for hit, length in ((0, 2.5), (2.5, beats_per_chord - 2.5)):
            for j, m in enumerate(chord[1:] if len(chord) > 3 else chord):
                pan = pan_chords * (1 if j % 2 else -1)
                put(note("ep", epiano, midi_hz(m + 12), length * beat), start + hit, 0.16, pan)
        # Bass: root on the beat, octave on the offbeats.
        for b in range(beats_per_chord):
            put(note("bass", bass, midi_hz(root - 12), 0.45 * beat), start + b, 0.36, 0)
            put(note("bass", bass, midi_hz(root), 0.4 * beat), start + b + 0.5, 0.16, 0)
    for at, length, m in tune:
        put(note("lead", lead, midi_hz(m), length * beat), at, 0.13, -0.2)
    k_sig, s_sig, h_sig = kick(rng), snare(rng), hat(rng)
    bars = beats // 4
    for bar in range(bars):
        kicks, snares = drums
        for b in kicks:
            put(k_sig, bar * 4 + b, 0.55, 0)
        for b in snares:
            put(s_sig, bar * 4 + b, 0.28, 0.1)
        for e in range(8):
            put(h_sig, bar * 4 + e * 0.5 + (swing_hat if e % 2 else 0), 0.12 if e % 2 else 0.08, 0.4)
    top = max(max(abs(v) for v in left), max(abs(v) for v in right))
    g = 0.7 / top
    return [v * g for v in left], [v * g for v in right]


def menu_music(rng):
    """Relaxed, 96 beats a minute: C G Am F | C G F C, a tune in C major pentatonic."""
    tune = [(0, 1.5, 76), (1.5, 0.5, 74), (2, 2, 72), (4, 1.5, 74), (5.5, 0.5, 76), (6, 2, 79),
            (8, 1.5, 81), (9.5, 0.5, 79), (10, 2, 76), (12, 3, 72), (16, 1.5, 76), (17.5, 0.5, 79),
            (18, 2, 81), (20, 1.5, 79), (21.5, 0.5, 76), (22, 2, 74), (24, 2, 72), (26, 2, 74),
            (28, 4, 72)]
    return song(rng, 96, [C, G, AM, F, C, G, F, C], 4, tune, ((0, 2.5), (1, 3)), 0.04)


def driving_music(rng):
    """Driving along, 120 beats a minute: Am F C G twice, kick on every beat."""
    tune = [(0, 1, 69), (1, 1, 72), (2, 2, 76), (4, 1, 77), (5, 1, 76), (6, 2, 72),
            (8, 1, 72), (9, 1, 76), (10, 2, 79), (12, 1.5, 79), (13.5, 0.5, 76), (14, 2, 74),
            (16, 1, 69), (17, 1, 72), (18, 2, 76), (20, 1, 77), (21, 1, 79), (22, 2, 81),
            (24, 1, 79), (25, 1, 76), (26, 2, 72), (28, 2, 74), (30, 2, 71)]
    return song(rng, 120, [AM, F, C, G, AM, F, C, G], 4, tune, ((0, 1, 2, 3), (1, 3)), 0.0, 0.45)


# ---------------------------------------------------------------------------------------------
# Output

# name -> (maker, kind): "wav" effects, "ogg" music.
CLIPS = {
    "Engine": (engine_loop, "wav"),
    "Crash": (crash, "wav"),
    "Squeal": (squeal, "wav"),
    "GearShift": (gear_shift, "wav"),
    "Wind": (wind, "wav"),
    "Countdown": (countdown, "wav"),
    "Click": (click, "wav"),
    "Coin": (coin, "wav"),
    "Reward": (reward, "wav"),
    "Stars1": (stars(1), "wav"),
    "Stars2": (stars(2), "wav"),
    "Stars3": (stars(3), "wav"),
    "MenuMusic": (menu_music, "ogg"),
    "DrivingMusic": (driving_music, "ogg"),
}

OGG_QUALITY = "1"  # vorbis-tools' scale: about 80 kbit/s stereo, plenty for a background loop
OGG_SERIAL = "1"


def to_int16(x):
    return array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in x))


def write_wav(path, channels):
    data = array.array("h")
    if len(channels) == 1:
        data = to_int16(channels[0])
    else:
        a, b = to_int16(channels[0]), to_int16(channels[1])
        data = array.array("h", [0]) * (2 * len(a))
        data[0::2] = a
        data[1::2] = b
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
    return len(channels[0])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "content", "sounds"), help="folder to write into")
    ap.add_argument("--only", nargs="*", help="make only these clips")
    args = ap.parse_args()
    oggenc = shutil.which("oggenc")
    if not oggenc:
        print("make_sounds: oggenc (Debian vorbis-tools) is needed for the music", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, (make, kind) in CLIPS.items():
        if args.only and name not in args.only:
            continue
        # Every clip has its own generator from the seed and its name, so adding or changing one
        # leaves the others as they were.
        rng = random.Random("%d:%s" % (SEED, name))
        sig = make(rng)
        channels = list(sig) if isinstance(sig, tuple) else [sig]
        if kind == "wav":
            file = name + ".wav"
            frames = write_wav(os.path.join(args.out, file), channels)
        else:
            file = name + ".ogg"
            with tempfile.TemporaryDirectory() as tmp:
                raw = os.path.join(tmp, name + ".wav")
                frames = write_wav(raw, channels)
                subprocess.run([oggenc, "-Q", "-q", OGG_QUALITY, "-s", OGG_SERIAL, "--discard-comments",
                                "-o", os.path.join(args.out, file), raw], check=True)
        desc = {"file": file, "length": round(frames / RATE, 6)}
        with open(os.path.join(args.out, name + ".json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(desc) + "\n")
        size = os.path.getsize(os.path.join(args.out, file))
        total += size
        print("%-13s %6.2f s  %3d KB  %s" % (name, frames / RATE, size // 1024, file))
    print("wrote %d clips into %s, %d KB in all" % (len(CLIPS) if not args.only else len(args.only), args.out, total // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
