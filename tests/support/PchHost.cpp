// Compiles the tests' precompiled header; the tests' main comes from the
// test main library it links.
