#pragma once
// Thread-safety annotations: which capability (a lock, or the exclusive
// right an active object's thread has) guards which data, and which functions
// take, give back or need it. Clang checks them at compile time with
// -Wthread-safety; for every other compiler each macro expands to nothing, so
// the annotations cost nothing and change no behaviour.
//
// The analysis works on expressions: a field marked ZELK_GUARDED_BY(mLock) may
// be touched only where the function holds the capability named by the
// expression `mLock` of the same object. It follows one function at a time
// (a lambda is a function of its own) and knows only what the attributes of
// the functions it calls tell it. Constructors and destructors are not
// checked: no other thread can reach the object yet, or any more.
//
// Example:
//
//   class ZELK_CAPABILITY("mutex") Mutex { ... };
//
//   class Account {
//   public:
//     void deposit(int amount) {
//       MutexLock lock(mMutex);   // a ZELK_SCOPED_CAPABILITY type
//       addLocked(amount);
//     }
//   private:
//     void addLocked(int amount) ZELK_REQUIRES(mMutex) { mBalance += amount; }
//     Mutex mMutex;
//     int mBalance ZELK_GUARDED_BY(mMutex) = 0;
//   };

#if defined(__has_attribute)
#if __has_attribute(capability) && __has_attribute(scoped_lockable)
#define ZELK_THREAD_ANNOTATION(x) __attribute__((x))
#endif
#endif
#ifndef ZELK_THREAD_ANNOTATION
#define ZELK_THREAD_ANNOTATION(x)
#endif

// ZELK_CAPABILITY(name): on a class. Its objects are capabilities: a thread
// may hold one, and data may be guarded by one. NAME is the kind the
// compiler's messages use ("mutex", "active object").
#define ZELK_CAPABILITY(name) ZELK_THREAD_ANNOTATION(capability(name))

// ZELK_SCOPED_CAPABILITY: on a class whose objects hold a capability from
// construction to destruction (RAII). Its constructor is marked ZELK_ACQUIRE
// with the capability it takes, its destructor ZELK_RELEASE(); the analysis
// then treats the capability as held for the object's scope and released on
// every way out of it.
#define ZELK_SCOPED_CAPABILITY ZELK_THREAD_ANNOTATION(scoped_lockable)

// ZELK_GUARDED_BY(capability): on a field. Reading it needs the capability
// held (shared or exclusive), writing it needs it held exclusively. Fields
// that are set in the constructor and never change need no mark.
#define ZELK_GUARDED_BY(x) ZELK_THREAD_ANNOTATION(guarded_by(x))

// ZELK_REQUIRES(capabilities...): on a function. Its callers must hold every
// capability named, exclusively, at the call and keep holding them; inside,
// the function may use what they guard without taking them.
#define ZELK_REQUIRES(...) ZELK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))

// ZELK_ACQUIRE(capabilities...): on a function that returns holding every
// capability named (exclusively), which its caller did not hold. Without an
// argument, on a member function: the object itself. On a scoped
// capability's constructor: the capability the new object holds.
#define ZELK_ACQUIRE(...) ZELK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))

// ZELK_RELEASE(capabilities...): on a function that gives back every
// capability named, which its caller held. On a scoped capability's
// destructor, without an argument: whatever the object holds.
#define ZELK_RELEASE(...) ZELK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

// ZELK_ASSERT_CAPABILITY(capability): on a function that checks at run time
// that the calling thread holds the capability. After the call the analysis
// treats the caller as holding it; the function is responsible for what
// happens when the check fails.
#define ZELK_ASSERT_CAPABILITY(x) ZELK_THREAD_ANNOTATION(assert_capability(x))

// ZELK_NO_THREAD_SAFETY_ANALYSIS: on a function the analysis cannot follow
// (one that gives a capability away and takes it back inside, as a
// condition variable's wait does). Only the lock types of
// platform/threadsafety use it; their callers are checked as usual.
#define ZELK_NO_THREAD_SAFETY_ANALYSIS ZELK_THREAD_ANNOTATION(no_thread_safety_analysis)
