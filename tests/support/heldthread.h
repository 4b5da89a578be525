#pragma once
// A loaded machine, on demand: the calling thread held off its processor
// for a while, as other work that takes the processor holds it. The thread
// stays ready to run all that time; it just does not get to.
namespace tarsel::test {

// Runs a real-time thread on the calling thread's processor for `ms`
// milliseconds; the calling thread is kept on that processor meanwhile, so
// it runs again only once that thread has ended. False (nothing held) where
// the system allows no real-time thread (no privilege for it).
bool holdThisThread(int ms);

}  // namespace tarsel::test
