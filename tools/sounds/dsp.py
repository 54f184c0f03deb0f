"""A small synthesis toolkit for the built-in sounds.

Plain Python only: a mono signal is a list of floats in [-1, 1] at RATE
samples per second. Everything that takes a frequency, a gain or a cutoff also
accepts a Curve (a value that changes over time), so sweeps and glides read the
same way as steady tones.
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100
TAU = 2.0 * math.pi


def samples(seconds):
    return int(round(seconds * RATE))


def duration(signal):
    return len(signal) / RATE


def silence(seconds):
    return [0.0] * samples(seconds)


def note(name):
    """Frequency of a note name such as "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semitone + 12 * (octave - 4)) / 12.0)


# --- values that change over time -------------------------------------------


class Curve:
    """A piecewise-linear value over time, given as (seconds, value) points.

    Before the first point it holds the first value, after the last the last.
    With exponential=True it interpolates on a log scale, which is how pitch
    sweeps sound even.
    """

    def __init__(self, *points, exponential=False):
        if not points:
            raise ValueError("a curve needs at least one point")
        self.points = sorted(points)
        self.exponential = exponential

    def __call__(self, t):
        points = self.points
        if t <= points[0][0]:
            return points[0][1]
        for (t0, v0), (t1, v1) in zip(points, points[1:]):
            if t <= t1:
                share = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
                if self.exponential:
                    return v0 * (v1 / v0) ** share
                return v0 + (v1 - v0) * share
        return points[-1][1]

    def scaled(self, factor):
        """The same curve with every value multiplied by factor."""
        return Curve(*[(t, v * factor) for t, v in self.points], exponential=self.exponential)

    def render(self, count):
        """The value at every sample, walking the segments once."""
        points = self.points
        out = [0.0] * count
        k = 0
        for i in range(count):
            t = i / RATE
            while k < len(points) - 1 and t > points[k + 1][0]:
                k += 1
            t0, v0 = points[k]
            if t <= t0 or k == len(points) - 1:
                out[i] = v0
                continue
            t1, v1 = points[k + 1]
            share = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            out[i] = v0 * (v1 / v0) ** share if self.exponential else v0 + (v1 - v0) * share
        return out


def values(value, count):
    """A per-sample list for a constant, a Curve, a function of time or a list."""
    if isinstance(value, (int, float)):
        return [float(value)] * count
    if isinstance(value, list):
        if len(value) < count:
            return value + [value[-1]] * (count - len(value))
        return value[:count]
    if isinstance(value, Curve):
        return value.render(count)
    return [value(i / RATE) for i in range(count)]


# --- sources -----------------------------------------------------------------


def _blep(phase, step):
    """Polynomial correction that takes the worst aliasing off a hard edge."""
    if phase < step:
        x = phase / step
        return x + x - x * x - 1.0
    if phase > 1.0 - step:
        x = (phase - 1.0) / step
        return x * x + x + x + 1.0
    return 0.0


def tone(freq, seconds, shape="sine", duty=0.5, phase=0.0, vibrato=None):
    """An oscillator: sine, triangle, saw or square (duty = share of the high half).

    vibrato is an optional (rate Hz, depth as a share of the pitch) pair.
    """
    count = samples(seconds)
    freqs = wobble(freq, seconds, *vibrato) if vibrato else values(freq, count)
    out = [0.0] * count
    p = phase % 1.0
    sin = math.sin
    for i in range(count):
        step = freqs[i] / RATE
        if shape == "sine":
            v = sin(TAU * p)
        elif shape == "triangle":
            v = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        elif shape == "saw":
            v = 2.0 * p - 1.0 - _blep(p, step)
        elif shape == "square":
            v = (1.0 if p < duty else -1.0) + _blep(p, step) - _blep((p - duty) % 1.0, step)
        else:
            raise ValueError("unknown shape " + shape)
        out[i] = v
        p += step
        if p >= 1.0:
            p -= 1.0
    return out


def chip(freq, seconds, duty=0.5):
    """An unsmoothed square, the raw edge of an old game console's pulse channel."""
    count = samples(seconds)
    freqs = values(freq, count)
    out = [0.0] * count
    p = 0.0
    for i in range(count):
        out[i] = 1.0 if p < duty else -1.0
        p += freqs[i] / RATE
        if p >= 1.0:
            p -= 1.0
    return out


def wobble(value, seconds, rate, depth):
    """A value swinging around itself by `depth` (a share, constant or Curve) at `rate` Hz."""
    count = samples(seconds)
    base = values(value, count)
    depths = values(depth, count)
    rates = values(rate, count)
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        out[i] = base[i] * (1.0 + depths[i] * math.sin(phase))
        phase += TAU * rates[i] / RATE
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


def brown_noise(seconds, rng):
    """Integrated white noise: the deep rumble of wind, surf and thunder."""
    out = []
    level = 0.0
    for _ in range(samples(seconds)):
        level = 0.995 * level + 0.1 * rng.uniform(-1.0, 1.0)
        out.append(level)
    return normalise_peak(out, 1.0)


def clicks(times, seconds, amplitudes=1.0):
    """Single-sample impulses at the given times; used to strike resonators."""
    out = silence(seconds)
    amps = amplitudes if isinstance(amplitudes, list) else [amplitudes] * len(times)
    for t, a in zip(times, amps):
        i = samples(t)
        if 0 <= i < len(out):
            out[i] += a
    return out


# --- envelopes and level ------------------------------------------------------


def shape(signal, envelope):
    """Multiplies a signal by an envelope (constant, Curve, function or list)."""
    return [s * e for s, e in zip(signal, values(envelope, len(signal)))]


def decay(seconds, time_constant, attack=0.002):
    """A quick linear attack into an exponential fall."""
    count = samples(seconds)
    rise = max(1, samples(attack))
    return [i / rise if i < rise else math.exp(-(i - rise) / (time_constant * RATE))
            for i in range(count)]


def fade(signal, fade_in=0.0, fade_out=0.0):
    out = list(signal)
    n_in, n_out = samples(fade_in), samples(fade_out)
    for i in range(min(n_in, len(out))):
        out[i] *= i / n_in
    for i in range(min(n_out, len(out))):
        out[-1 - i] *= i / n_out
    return out


def gain(signal, factor):
    return [s * factor for s in signal]


def peak(signal):
    return max((abs(s) for s in signal), default=0.0)


def rms(signal):
    if not signal:
        return 0.0
    return math.sqrt(sum(s * s for s in signal) / len(signal))


def normalise_peak(signal, level=1.0):
    top = peak(signal)
    return gain(signal, level / top) if top > 0 else list(signal)


def saturate(signal, drive=2.0):
    """Soft clipping: louder, rounder, never past full scale."""
    norm = math.tanh(drive)
    return [math.tanh(drive * s) / norm for s in signal]


def crush(signal, bits=6, hold=4):
    """Fewer levels and held samples: the sound of a broken digital line."""
    levels = 2 ** (bits - 1)
    out = []
    held = 0.0
    for i, s in enumerate(signal):
        if i % hold == 0:
            held = round(s * levels) / levels
        out.append(held)
    return out


# --- combining ---------------------------------------------------------------


class Track:
    """A fixed-length mix bus: add signals at times, read the sum from .signal."""

    def __init__(self, seconds):
        self.signal = silence(seconds)

    def add(self, signal, at=0.0, level=1.0):
        start = samples(at)
        out = self.signal
        end = min(len(out), start + len(signal))
        for i in range(max(0, start), end):
            out[i] += signal[i - start] * level
        return self


def concat(*signals):
    out = []
    for s in signals:
        out.extend(s)
    return out


def mix(*signals):
    length = max(len(s) for s in signals)
    out = [0.0] * length
    for s in signals:
        for i, v in enumerate(s):
            out[i] += v
    return out


def pad(signal, seconds):
    """Extends a signal with silence to the given length (never shortens)."""
    missing = samples(seconds) - len(signal)
    return signal + [0.0] * missing if missing > 0 else list(signal)


# --- filters -----------------------------------------------------------------


def lowpass(signal, cutoff):
    """One-pole low-pass; cutoff in Hz, steady or a Curve."""
    cutoffs = values(cutoff, len(signal))
    out = [0.0] * len(signal)
    y = 0.0
    exp = math.exp
    for i, x in enumerate(signal):
        a = 1.0 - exp(-TAU * cutoffs[i] / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [x - l for x, l in zip(signal, low)]


def biquad(signal, kind, freq, q=0.707, block=16):
    """Second-order filter (low, high or band) after the well-known audio cookbook.

    freq may sweep; coefficients are refreshed every `block` samples.
    """
    count = len(signal)
    freqs = values(freq, count)
    out = [0.0] * count
    x1 = x2 = y1 = y2 = 0.0
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i in range(count):
        if i % block == 0:
            w = TAU * min(freqs[i], RATE * 0.45) / RATE
            cw, sw = math.cos(w), math.sin(w)
            alpha = sw / (2.0 * q)
            a0 = 1.0 + alpha
            if kind == "low":
                b0 = b2 = (1.0 - cw) / 2.0 / a0
                b1 = (1.0 - cw) / a0
            elif kind == "high":
                b0 = b2 = (1.0 + cw) / 2.0 / a0
                b1 = -(1.0 + cw) / a0
            elif kind == "band":
                b0, b1, b2 = alpha / a0, 0.0, -alpha / a0
            else:
                raise ValueError("unknown filter " + kind)
            a1 = -2.0 * cw / a0
            a2 = (1.0 - alpha) / a0
        x = signal[i]
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def bandpass(signal, freq, q=2.0):
    return biquad(signal, "band", freq, q)


def resonators(signal, formants, block=32):
    """A cascade of two-pole resonators with unity gain at 0 Hz.

    formants: (frequency, bandwidth) pairs, each a constant, Curve or list.
    This is the classic way to shape a buzz into a vowel.
    """
    out = list(signal)
    count = len(out)
    for freq, bandwidth in formants:
        freqs = values(freq, count)
        widths = values(bandwidth, count)
        y1 = y2 = 0.0
        a = b = c = 0.0
        for i in range(count):
            if i % block == 0:
                f = min(freqs[i], RATE * 0.45)
                c = -math.exp(-TAU * widths[i] / RATE)
                b = 2.0 * math.exp(-math.pi * widths[i] / RATE) * math.cos(TAU * f / RATE)
                a = 1.0 - b - c
            y = a * out[i] + b * y1 + c * y2
            y2, y1 = y1, y
            out[i] = y
    return out


def modes(excitation, partials, tail=0.0):
    """Modal synthesis: each (freq Hz, decay seconds, level) rings when struck.

    The excitation (clicks, a noise burst) strikes every mode at once; a bell,
    a wood block or a metal bar is just its list of modes.
    """
    signal = excitation + silence(tail)
    out = [0.0] * len(signal)
    for freq, decay_time, level in partials:
        if freq >= RATE * 0.45:
            continue
        w = TAU * freq / RATE
        r = math.exp(-1.0 / (decay_time * RATE))
        c1, c2 = 2.0 * r * math.cos(w), -r * r
        g = level * math.sin(w)
        y1 = y2 = 0.0
        for i, x in enumerate(signal):
            y = g * x + c1 * y1 + c2 * y2
            y2, y1 = y1, y
            out[i] += y
    return out


def reverb(signal, tail=1.0, room=0.8, damp=0.3, wet=0.3):
    """A small mono room: parallel damped combs into two all-passes."""
    source = signal + silence(tail)
    count = len(source)
    wet_sum = [0.0] * count
    for delay in (1557, 1617, 1491, 1422):
        buf = [0.0] * delay
        store = 0.0
        pos = 0
        for i in range(count):
            y = buf[pos]
            store = y * (1.0 - damp) + store * damp
            buf[pos] = source[i] + store * room
            pos = pos + 1 if pos + 1 < delay else 0
            wet_sum[i] += y
    for delay in (556, 441):
        buf = [0.0] * delay
        pos = 0
        for i in range(count):
            b = buf[pos]
            x = wet_sum[i]
            buf[pos] = x + b * 0.5
            wet_sum[i] = b - x
            pos = pos + 1 if pos + 1 < delay else 0
    return [d + w * wet * 0.25 for d, w in zip(source, wet_sum)]


def echo(signal, delay, feedback=0.4, repeats=4):
    out = signal + silence(delay * repeats)
    step = samples(delay)
    level = 1.0
    for r in range(1, repeats + 1):
        level *= feedback
        offset = step * r
        for i, s in enumerate(signal):
            out[i + offset] += s * level
    return out


# --- voices ------------------------------------------------------------------

# Formant frequencies (Hz) of a grown man's vowels; a smaller throat scales
# them up (a child about 1.3, a cat about 1.8).
VOWELS = {
    "a": (730, 1090, 2440, 3400),
    "e": (530, 1840, 2480, 3500),
    "i": (270, 2290, 3010, 3700),
    "o": (570, 840, 2410, 3300),
    "u": (300, 870, 2240, 3200),
    "m": (250, 1200, 2200, 3300),
    "ae": (660, 1720, 2410, 3400),
}
BANDWIDTHS = (80, 100, 140, 200)


def vowel_track(*points, scale=1.0):
    """Formant curves for vowels at times, e.g. (0.0, "m"), (0.2, "i"), (0.5, "a")."""
    tracks = []
    for k in range(4):
        tracks.append(Curve(*[(t, VOWELS[v][k] * scale) for t, v in points]))
    return tracks


def glottal(pitch, seconds, rng, jitter=0.01, shimmer=0.05):
    """A buzzing vocal-fold source: a band-limited saw whose cycles wander slightly."""
    count = samples(seconds)
    freqs = values(pitch, count)
    out = [0.0] * count
    p = 0.0
    wobble, level = 1.0, 1.0
    for i in range(count):
        step = freqs[i] * wobble / RATE
        out[i] = (2.0 * p - 1.0 - _blep(p, step)) * level
        p += step
        if p >= 1.0:
            p -= 1.0
            wobble = 1.0 + rng.gauss(0.0, jitter)
            level = 1.0 + rng.gauss(0.0, shimmer)
    return lowpass(out, 2500.0)


def voice(seconds, pitch, vowels, loudness, breath=0.0, rng=None,
          jitter=0.01, shimmer=0.05, width=1.0):
    """A sung or spoken sound: buzz plus breath noise through vowel formants.

    pitch, loudness and breath are constants or Curves; vowels comes from
    vowel_track(); width widens every formant bandwidth (rougher, wider throats).
    """
    rng = rng or random.Random(0)
    count = samples(seconds)
    buzz = shape(glottal(pitch, seconds, rng, jitter, shimmer), loudness)
    air = shape(noise(seconds, rng), breath)
    source = [b + a for b, a in zip(buzz, air)]
    formants = [(track, bw * width) for track, bw in zip(vowels, BANDWIDTHS)]
    shaped = resonators(source, formants)
    # The cascade keeps the lows; take the rumble off as a mouth would.
    return fade(highpass(shaped[:count], 80.0), fade_in=0.003, fade_out=0.005)


# --- speech through espeak-ng -------------------------------------------------


def speak(text, voice_name="cmn", pitch=50, speed=150, effects=()):
    """Spoken text from espeak-ng, resampled to RATE by sox with extra sox effects."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        out = os.path.join(tmp, "out.wav")
        subprocess.run(["espeak-ng", "-v", voice_name, "-p", str(pitch), "-s", str(speed),
                        "-w", raw, text], check=True)
        # Some headroom first: raising the pitch can overshoot full scale.
        subprocess.run(["sox", "-D", raw, "-r", str(RATE), "-c", "1", "-b", "16", out,
                        "gain", "-4", *effects], check=True)
        return read_wav(out)


def trim_silence(signal, threshold=0.01):
    """Cuts the quiet lead-in and tail that speech synthesis leaves around words."""
    first = next((i for i, s in enumerate(signal) if abs(s) > threshold), 0)
    last = next((i for i in range(len(signal) - 1, -1, -1) if abs(signal[i]) > threshold),
                len(signal) - 1)
    return fade(signal[first:last + 1], fade_in=0.003, fade_out=0.03)


# --- files -------------------------------------------------------------------


def read_wav(path):
    with wave.open(path, "rb") as wav:
        if wav.getsampwidth() != 2 or wav.getnchannels() != 1:
            raise ValueError(path + ": expected 16-bit mono")
        frames = wav.readframes(wav.getnframes())
    count = len(frames) // 2
    return [v / 32768.0 for v in struct.unpack("<%dh" % count, frames)]


def write_wav(path, signal):
    clipped = [max(-32767, min(32767, int(round(s * 32767.0)))) for s in signal]
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(struct.pack("<%dh" % len(clipped), *clipped))
