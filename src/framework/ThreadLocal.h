#pragma once
// A value per thread over a platform thread-specific key. Each thread's value lives in a heap cell
// created on the thread's first use and freed when the thread ends.
#include <pthread.h>

namespace utility {

template <class T> class threadlocal {
public:
    threadlocal() { pthread_key_create(&key_, &freeCell); }
    ~threadlocal()
    {
        delete static_cast<T*>(pthread_getspecific(key_));
        pthread_setspecific(key_, nullptr);
        pthread_key_delete(key_);
    }
    threadlocal(const threadlocal&) = delete;
    threadlocal& operator=(const threadlocal&) = delete;

    // The calling thread's cell, created holding a value-initialised T on first use.
    T* cell()
    {
        T* c = static_cast<T*>(pthread_getspecific(key_));
        if (!c) {
            c = new T();
            pthread_setspecific(key_, c);
        }
        return c;
    }
    // Frees the calling thread's previous cell and stores a new one holding value.
    void set(const T& value)
    {
        delete static_cast<T*>(pthread_getspecific(key_));
        pthread_setspecific(key_, new T(value));
    }

private:
    static void freeCell(void* c) { delete static_cast<T*>(c); }
    pthread_key_t key_;
};

} // namespace utility
