#pragma once
// Stands in front of the C library's flock() in this test program: by default it passes every
// call on; a test may have it act as NFS does (an exclusive lock on a descriptor not open for
// writing, such as a folder's, fails with EBADF), fail every lock, or run a step before each.
#include <functional>

namespace qv::test {

enum class FlockMode { Real, Nfs, NoLocks };

// Set for one test; the destructor puts everything back.
class FlockSeam {
public:
    explicit FlockSeam(FlockMode mode);
    ~FlockSeam();
    FlockSeam(const FlockSeam&) = delete;
    FlockSeam& operator=(const FlockSeam&) = delete;

    // `step` runs before each flock() call, with its number from 1 (not for the calls the
    // step itself makes).
    void beforeEach(std::function<void(long call)> step);
    long calls() const;
};

} // namespace qv::test
