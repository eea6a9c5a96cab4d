# Missile launch: the motor lights with a thump, then roars away and fades.
sx -n -r 44100 -c 1 "$work/thump.wav" synth 0.45 sine 120:34 fade q 0.004 0.45 0.38
sx -n -r 44100 -c 1 "$work/roar.wav" synth 1.3 pinknoise gain -6 highpass 110 lowpass 2600 tremolo 21 30 fade q 0.07 1.3 1.05
sx -n -r 44100 -c 1 "$work/hiss.wav" synth 1.3 pinknoise gain -6 highpass 2400 fade t 0.03 1.3 1.15 gain -12
sx -m "$work/thump.wav" "$work/roar.wav" "$work/hiss.wav" "$work/raw.wav"
