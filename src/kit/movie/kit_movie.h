// Movies: OGV, MP4, MPG and AVI files (FFmpeg's libraries) loaded by
// KitLoadImage as image handles whose pixels follow playback, their sound
// mixed in. Every call on a still image or an unknown handle does nothing
// (KitStartMovie answers -1 for a still image: the picture loader's movie
// test).
#pragma once

// Starts or resumes playing (a movie at its end starts again from 0); the
// play type and the third argument are taken as "once". 0 for a movie, -1
// for anything else.
int KitStartMovie(int image, int type, int unused);
// Stops the clock; the position and the frame stay.
int KitPauseMovie(int image);
// ms clamped to 0..length: the frame due there is shown, the sound goes on
// from there; playing or paused stays as it was.
int KitSeekMovie(int image, int ms);
// The position in ms (the length at the end); -1 for no movie.
int KitGetMoviePosition(int image);
// 1 playing, 0 paused, stopped or ended; -1 for no movie.
int KitGetMovieState(int image);
// 0..10000, hundredths of a decibel below full: gain 10^((v - 10000) / 2000),
// 0 silent.
int KitSetMovieVolume(int volume, int image);
// The clock's rate (0.01..16); the sound follows, pitch included.
int KitSetMovieSpeed(int image, double rate);
// Frames of the video stream, and microseconds per frame (33,333 when the
// rate is unknown); -1 for no movie.
int KitGetMovieFrameCount(int image);
int KitGetMovieFrameTime(int image);
