# Interceptor hit: a sharp crack high in the sky and a short, dry pop.
sx -n -r 44100 -c 1 "$work/crack.wav" synth 0.12 whitenoise gain -6 highpass 1800 fade l 0 0.12 0.118
sx -n -r 44100 -c 1 "$work/pop.wav" synth 0.75 brownnoise gain -6 lowpass 1100 fade h 0.002 0.75 0.72 gain 3
sx -n -r 44100 -c 1 "$work/ring.wav" synth 0.35 sine 760 sine 1130 remix - fade l 0 0.35 0.34 gain -16
sx -m "$work/crack.wav" "$work/pop.wav" "$work/ring.wav" "$work/mix.wav"
sx "$work/mix.wav" "$work/raw.wav" gain -4 reverb 25 50 40
