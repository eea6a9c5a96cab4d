# Blast on the target: a deep boom with a falling sub-bass, crackle and a long rumble.
sx -n -r 44100 -c 1 "$work/boom.wav" synth 1.45 brownnoise gain -6 lowpass 380 fade h 0.003 1.45 1.42 overdrive 14
sx -n -r 44100 -c 1 "$work/sub.wav" synth 1.1 sine 62:26 fade h 0.003 1.1 1.05
sx -n -r 44100 -c 1 "$work/crackle.wav" synth 1.2 whitenoise gain -6 lowpass 3500 fade l 0.001 1.2 1.19 gain -9
sx -m "$work/boom.wav" "$work/sub.wav" "$work/crackle.wav" "$work/mix.wav"
sx "$work/mix.wav" "$work/raw.wav" gain -4 reverb 45 50 90
