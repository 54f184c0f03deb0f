"""片头音效: intro stingers — fanfares, drum rolls, sparkles and big openings."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, brown_noise, decay, highpass, lowpass, noise, note,
                 reverb, saturate, shape, tone)
from instruments import brass, cymbal, glass, kick, snare, timpani

CATEGORY = 6


@sound(CATEGORY, "intro_fanfare.ogg", "胜利号角", favorite=True)
def fanfare(rng):
    track = Track(3.2)
    for i in range(3):
        track.add(brass("G4", 0.14, brightness=1.2), at=i * 0.16, level=1.0)
    for name in ("C4", "E4", "G4", "C5"):
        track.add(brass(name, 1.9, brightness=1.2, attack=0.05), at=0.5, level=0.55)
    track.add(timpani(rng, "C3", 1.8), at=0.5, level=0.4)
    track.add(cymbal(rng, 2.0), at=0.5, level=0.25)
    return reverb(track.signal, tail=0.6, room=0.8, wet=0.3)


@sound(CATEGORY, "intro_drumroll.ogg", "开场鼓声")
def drum_roll(rng):
    track = Track(3.6)
    roll = 1.8
    t = 0.0
    while t < roll:
        track.add(snare(rng, 0.12), at=t, level=0.25 + 0.6 * t / roll + rng.uniform(-0.05, 0.05))
        t += 0.034
    track.add(kick(rng, 0.6), at=roll + 0.05, level=1.0)
    track.add(timpani(rng, "G2", 1.5), at=roll + 0.05, level=0.8)
    track.add(cymbal(rng, 1.6), at=roll + 0.05, level=0.6)
    return reverb(track.signal, tail=0.3, room=0.7, wet=0.2)


@sound(CATEGORY, "intro_sparkle.ogg", "闪亮登场")
def sparkle(rng):
    track = Track(3.2)
    arpeggio = ("C5", "E5", "G5", "C6", "E6", "G6", "C7")
    for i, name in enumerate(arpeggio):
        track.add(glass(rng, name, 1.6), at=i * 0.07, level=0.55)
    chord_at = len(arpeggio) * 0.07
    for name in ("C5", "E5", "G5", "B5"):
        pad = tone(note(name), 2.4, "triangle", vibrato=(5.0, 0.003))
        track.add(shape(pad, Curve((0.0, 0.0), (0.3, 0.3), (1.6, 0.2), (2.4, 0.0))), at=chord_at)
    glitter = highpass(noise(2.6, rng), 7000.0)
    twinkle = [0.0] * len(glitter)
    for _ in range(40):
        start = rng.randrange(len(glitter) - 2000)
        for k in range(2000):
            twinkle[start + k] += 0.7 * (1.0 - k / 2000) ** 4
    track.add(shape(glitter, twinkle), at=chord_at * 0.5, level=0.25)
    return reverb(track.signal, tail=0.4, room=0.8, wet=0.3)


@sound(CATEGORY, "intro_news.ogg", "新闻播报")
def newsroom(rng):
    track = Track(3.4)
    beat = 0.125
    for i in range(14):
        pulse = brass("D3" if i % 4 else "D2", beat * 0.8, brightness=1.2, attack=0.005)
        track.add(pulse, at=i * beat, level=0.6 if i % 4 else 0.8)
    for i in range(0, 14, 4):
        track.add(timpani(rng, "D2", 0.5), at=i * beat, level=0.25)
    stab_at = 14 * beat
    for name in ("D4", "F4", "A4", "E5"):
        track.add(brass(name, 1.3, brightness=1.0, attack=0.02), at=stab_at, level=0.35)
    track.add(timpani(rng, "D2", 1.4), at=stab_at, level=0.5)
    track.add(cymbal(rng, 1.4), at=stab_at, level=0.3)
    return reverb(track.signal, tail=0.3, room=0.7, wet=0.25)


@sound(CATEGORY, "intro_epic.ogg", "大片开场")
def blockbuster(rng):
    seconds = 4.6
    track = Track(seconds)
    boom = shape(tone(Curve((0.0, 90.0), (0.3, 38.0), exponential=True), 2.5), decay(2.5, 0.6))
    rumble = lowpass(shape(brown_noise(3.0, rng), decay(3.0, 0.9)), 200.0)
    track.add(boom, level=0.9).add(rumble, level=0.6)
    for name in ("C2", "G2", "C3", "Eb3"):
        horn = brass(name, 3.8, brightness=1.0, attack=0.35, voices=4)
        track.add(horn, at=0.05, level=0.4)
    riser = bandpass(noise(seconds, rng), Curve((0.0, 400.0), (seconds, 3000.0), exponential=True))
    track.add(shape(riser, Curve((0.0, 0.0), (3.0, 0.15), (4.0, 0.0))))
    return reverb(saturate(track.signal, 1.2), tail=0.6, room=0.85, wet=0.35)
