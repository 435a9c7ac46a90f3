// The object that carries the standard headers' precompiled header (see
// vesk_precompile_std_headers in cmake/VeskTargets.cmake); it holds no code.
