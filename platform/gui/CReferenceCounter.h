#pragma once

// Intrusive reference count of the editor kit's objects: whoever keeps an
// object calls remember(), and forget() when done; the last forget deletes.
// Objects are created with a count of one, owned by their creator.
// Used on the user-interface thread only.
class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++count; }
    void forget() {
        if (--count == 0) {
            delete this;
        }
    }
    int getNbReference() const { return count; }

protected:
    virtual ~CReferenceCounter() = default;

private:
    int count = 1;
};

// Holds a creator's reference from `new` until the object is handed over to
// its owner (release) or the scope ends, so that an exception between the
// two (a failed allocation while a window is built) frees the object
// instead of leaking it. Used on the user-interface thread only.
template <class T>
class Owned {
public:
    explicit Owned(T* created) : object(created) {}
    ~Owned() {
        if (object != nullptr) object->forget();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return object; }
    T* operator->() const { return object; }
    // The new owner takes over the creator's reference.
    T* release() {
        T* handed = object;
        object = nullptr;
        return handed;
    }

private:
    T* object;
};
