"""倒计时音效: countdowns — a ticking clock, beeps, a spoken 3-2-1, the final buzzer."""

from catalogue import sound
from dsp import (Track, concat, fade, highpass, lowpass, modes, noise, reverb, saturate, shape,
                 decay, silence, speak, tone, trim_silence)

CATEGORY = 16


def beep(freq, seconds):
    return fade(tone(freq, seconds), 0.004, 0.01)


def tick(rng, pitch):
    strike = shape(noise(0.003, rng), decay(0.003, 0.0008, attack=0.0002))
    wood = [(pitch, 0.012, 1.0), (pitch * 1.7, 0.008, 0.5), (pitch * 2.9, 0.005, 0.3)]
    return modes(strike, wood, tail=0.06)


def announcer(pinyin):
    """A calm grown-up voice from espeak-ng, read from tone-numbered pinyin."""
    spoken = speak(pinyin, "cmn-latn-pinyin", pitch=45, speed=140)
    return highpass(trim_silence(spoken), 100.0)


@sound(CATEGORY, "count_ticks.ogg", "时钟滴答", favorite=True)
def clock_ticks(rng):
    track = Track(5.0)
    for k in range(10):
        track.add(tick(rng, 3000.0 if k % 2 == 0 else 2300.0), at=0.02 + k * 0.5,
                  level=1.0 if k % 2 == 0 else 0.8)
    return reverb(track.signal, tail=0.0, room=0.4, wet=0.15)


@sound(CATEGORY, "count_beeps.ogg", "倒数哔声")
def three_beeps(rng):
    track = Track(3.8)
    for k in range(3):
        track.add(beep(880.0, 0.16), at=k * 1.0)
    track.add(beep(1760.0, 0.75), at=3.0)
    return track.signal


@sound(CATEGORY, "count_voice.ogg", "语音倒数")
def spoken_countdown(rng):
    track = Track(3.8)
    for k, word in enumerate(("san1", "er4", "yi1")):
        track.add(announcer(word), at=k * 1.0)
    track.add(beep(1760.0, 0.6), at=3.0, level=0.5)
    return reverb(track.signal, tail=0.0, room=0.5, wet=0.1)


@sound(CATEGORY, "count_buzzer.ogg", "终场蜂鸣")
def final_buzzer(rng):
    seconds = 1.6
    # Two close pitches rasp against each other.
    low, high = tone(220.0, seconds, "square"), tone(233.0, seconds, "saw")
    growl = [a + 0.6 * b for a, b in zip(low, high)]
    horn = saturate(lowpass(growl, 3500.0), 2.0)
    return reverb(fade(horn, 0.01, 0.05), tail=0.5, room=0.8, wet=0.3)


@sound(CATEGORY, "count_times_up.ogg", "时间到")
def times_up(rng):
    pips = concat(*[concat(beep(1000.0, 0.1), silence(0.12)) for _ in range(3)])
    return concat(pips, silence(0.15), announcer("shi2 jian1 dao4!"))
