"""钟声音效: bells — each one a set of ringing modes struck by a clapper or hammer."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, clicks, decay, fade, lowpass, modes, noise, note,
                 reverb, shape)

CATEGORY = 10

# A cast church bell's partials relative to its strike note, with how long each
# rings: the low hum lasts longest, the bright upper partials die first.
CHURCH_PARTIALS = ((0.5, 4.0, 0.6), (1.0, 2.5, 0.8), (1.2, 2.0, 0.7), (1.5, 1.2, 0.4),
                   (2.0, 1.6, 1.0), (2.5, 0.8, 0.4), (2.67, 0.7, 0.3), (3.0, 0.5, 0.3),
                   (4.0, 0.4, 0.2), (5.33, 0.25, 0.15), (6.4, 0.18, 0.1), (8.1, 0.12, 0.08))

# A hollow metal tube's overtones sit far from whole multiples of the note.
TUBE_RATIOS = ((1.0, 1.0), (2.76, 0.5), (5.40, 0.25), (8.93, 0.12))


def clapper(rng, seconds=0.003, softness=4000.0):
    return lowpass(shape(noise(seconds, rng), decay(seconds, seconds / 3, attack=0.0005)), softness)


def tube(rng, freq, ring=2.0, tail=2.0):
    partials = [(freq * ratio, ring / ratio ** 0.7, level) for ratio, level in TUBE_RATIOS]
    return modes(clapper(rng), partials, tail=tail)


@sound(CATEGORY, "bell_church.ogg", "教堂钟声", favorite=True)
def church_bell(rng):
    strike = note("D4")
    partials = []
    for ratio, ring, level in CHURCH_PARTIALS:
        # Each partial is a close pair, as in a real casting: it beats slowly.
        partials += [(strike * ratio, ring, level), (strike * ratio + 0.7, ring, level * 0.5)]
    seconds = 5.8
    strikes = clicks([0.0, 2.7], seconds, [1.0, 0.9])
    excitation = lowpass(bandpass(strikes, 1200.0, q=0.5), 3000.0)
    return fade(reverb(modes(excitation, partials), tail=0.0, room=0.85, wet=0.3),
                fade_out=0.8)


@sound(CATEGORY, "bell_bicycle.ogg", "自行车铃")
def bicycle_bell(rng):
    # The thumb lever spins a striker that hits the dome many times a second.
    seconds = 1.6
    times = []
    for start in (0.0, 0.55):
        times += [start + k * 0.034 + rng.uniform(-0.002, 0.002) for k in range(9)]
    strikes = clicks(times, seconds, [rng.uniform(0.6, 1.0) for _ in times])
    dome = [(2350.0, 0.5, 1.0), (2362.0, 0.5, 0.8), (5180.0, 0.25, 0.4), (6830.0, 0.15, 0.25)]
    return modes(lowpass(strikes, 9000.0), dome)


@sound(CATEGORY, "bell_doorbell.ogg", "门铃叮咚")
def door_chime(rng):
    track = Track(3.0)
    track.add(tube(rng, note("E5"), ring=1.6, tail=2.4))
    track.add(tube(rng, note("C5"), ring=1.8, tail=2.2), at=0.65, level=0.9)
    return fade(reverb(track.signal, tail=0.0, room=0.6, wet=0.2), fade_out=0.4)


@sound(CATEGORY, "bell_school.ogg", "上课铃")
def school_bell(rng):
    # An electric bell: a hammer buzzing against a steel gong.
    seconds = 3.4
    ringing = 2.6
    times = [k / 19.0 for k in range(int(ringing * 19))]
    strikes = clicks(times, seconds, [rng.uniform(0.7, 1.0) for _ in times])
    gong = [(1080.0, 0.4, 1.0), (1095.0, 0.4, 0.7), (2710.0, 0.25, 0.6), (4350.0, 0.15, 0.4),
            (6020.0, 0.1, 0.2)]
    ring = modes(lowpass(strikes, 6000.0), gong)
    return reverb(ring, tail=0.0, room=0.7, wet=0.25)


@sound(CATEGORY, "bell_wind.ogg", "风铃")
def wind_chime(rng):
    seconds = 4.5
    track = Track(seconds)
    pitches = [note(n) for n in ("C6", "D6", "E6", "G6", "A6")]
    t = 0.05
    while t < seconds - 1.5:
        track.add(tube(rng, rng.choice(pitches), ring=1.2, tail=1.4), at=t,
                  level=rng.uniform(0.4, 1.0))
        t += rng.uniform(0.08, 0.35)
    breeze = bandpass(noise(seconds, rng), Curve((0.0, 500.0), (seconds, 900.0)), q=0.7)
    track.add(shape(breeze, Curve((0.0, 0.0), (1.0, 0.04), (seconds, 0.0))))
    return fade(reverb(track.signal, tail=0.0, room=0.7, wet=0.25), fade_out=0.8)
