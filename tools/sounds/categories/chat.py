"""微信音效: message tones of our own — soft chimes, pops and a ringtone."""

from catalogue import sound
from dsp import Curve, Track, bandpass, decay, noise, reverb, shape, tone
from instruments import glass, marimba

CATEGORY = 4


@sound(CATEGORY, "chat_message.ogg", "新消息", favorite=True)
def new_message(rng):
    track = Track(0.9)
    track.add(marimba(rng, "E6"), at=0.0, level=0.8).add(marimba(rng, "A6"), at=0.11)
    return reverb(track.signal, tail=0.2, room=0.5, wet=0.15)


@sound(CATEGORY, "chat_bubble.ogg", "冒泡提示")
def bubble(rng):
    def blop(low, high):
        pitch = Curve((0.0, low), (0.07, high), exponential=True)
        return shape(tone(pitch, 0.12), decay(0.12, 0.03, attack=0.004))
    track = Track(0.45)
    track.add(blop(420.0, 1300.0)).add(blop(560.0, 1700.0), at=0.13, level=0.8)
    return track.signal


@sound(CATEGORY, "chat_sent.ogg", "发送成功")
def message_sent(rng):
    seconds = 0.35
    swoosh = bandpass(noise(seconds, rng), Curve((0.0, 700.0), (seconds, 5000.0), exponential=True),
                      q=2.0)
    swoosh = shape(swoosh, Curve((0.0, 0.0), (0.2, 1.0), (seconds, 0.0)))
    tick = shape(tone(2400.0, 0.12), decay(0.12, 0.02, attack=0.001))
    track = Track(0.55)
    track.add(swoosh, level=0.6).add(tick, at=0.3, level=0.7)
    return track.signal


@sound(CATEGORY, "chat_ding.ogg", "叮咚提醒")
def ding_reminder(rng):
    track = Track(1.3)
    for i, name in enumerate(("C6", "E6", "G6")):
        track.add(glass(rng, name, 1.1), at=i * 0.09, level=0.8 if i < 2 else 1.0)
    return reverb(track.signal, tail=0.3, room=0.6, wet=0.2)


@sound(CATEGORY, "chat_ringtone.ogg", "来电铃声")
def ringtone(rng):
    # A bouncy two-bar phrase played twice, as phones ring.
    phrase = [("G5", 0.0), ("C6", 0.15), ("E6", 0.3), ("C6", 0.45), ("D6", 0.6), ("G6", 0.75),
              ("E6", 1.05)]
    track = Track(3.6)
    for repeat in range(2):
        start = repeat * 1.7
        for name, at in phrase:
            track.add(marimba(rng, name, 0.7), at=start + at)
    return reverb(track.signal, tail=0.2, room=0.5, wet=0.15)
