#pragma once
// TTList: the program's list of pointers that may own its items. A failure while an owned
// item is freed is shown to the user and swallowed; the entry is removed all the same.

#include <functional>
#include <vector>

class TBaseTTList {
public:
    explicit TBaseTTList(bool owns);
    virtual ~TBaseTTList();
    TBaseTTList(const TBaseTTList&) = delete;
    TBaseTTList& operator=(const TBaseTTList&) = delete;

    int Count() const { return static_cast<int>(FList.size()); }
    bool Owns() const { return FOwns; }

    void Delete(int index);
    void DeleteRange(int first, int last);
    void Clear();
    // Deletes every entry as an owning list would, whatever the flag says; returns the flag.
    bool FreeAll();
    void Exchange(int i, int j);

protected:
    virtual void FreeItem(int index) = 0;

    void AddPointer(void* item) { FList.push_back(item); }
    void* PointerAt(int index) const;
    int IndexOfPointer(const void* item) const;

    std::vector<void*> FList;
    bool FOwns;

private:
    [[noreturn]] static void RaiseListIndexError(int index);
    // Frees one owned item; a program exception becomes the warning box.
    void FreeOwned(int index);
    void Pack();
};

template <class T>
class TTList : public TBaseTTList {
public:
    explicit TTList(bool owns = true) : TBaseTTList(owns) {}
    ~TTList() override { Clear(); }

    void Add(T* item) { AddPointer(item); }
    T* operator[](int index) const { return static_cast<T*>(PointerAt(index)); }
    T* Items(int index) const { return static_cast<T*>(PointerAt(index)); }
    int IndexOf(const T* item) const { return IndexOfPointer(item); }

    // Index of the first item for which compare(key, item) is 0; -1 when none.
    template <class K, class Compare>
    int Find(const K& key, Compare compare) const
    {
        for (int i = 0; i < Count(); ++i)
            if (compare(key, static_cast<const T*>(FList[i])) == 0) return i;
        return -1;
    }

protected:
    void FreeItem(int index) override
    {
        T* item = static_cast<T*>(FList[index]);
        if (item) delete item;
    }
};
