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
