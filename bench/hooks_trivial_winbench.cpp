// The baseline for the hook benchmarks: a Windows program that does nothing, so that the
// figures of the hook children read as a ratio to the cost of starting any process
// under the same Wine.
int wmain() {
    return 0;
}
