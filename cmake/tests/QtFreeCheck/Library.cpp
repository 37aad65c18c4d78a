// The library of the Qt check's test project: only configured, never built.
