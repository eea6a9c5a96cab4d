# Interceptor launch: a light dart leaving its rail, a rising zip over a hiss.
sx -n -r 44100 -c 1 "$work/zip.wav" synth 0.55 sawtooth 260:1500 lowpass 2600 fade q 0.004 0.55 0.42 gain -8
sx -n -r 44100 -c 1 "$work/hiss.wav" synth 0.55 whitenoise gain -6 highpass 900 lowpass 6000 fade q 0.01 0.55 0.48
sx -n -r 44100 -c 1 "$work/kick.wav" synth 0.12 sine 180:70 fade q 0.002 0.12 0.1
sx -m "$work/zip.wav" "$work/hiss.wav" "$work/kick.wav" "$work/raw.wav"
