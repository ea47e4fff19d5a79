// A C++ program of the kind a project template starts: containers, strings and new, without
// exceptions or RTTI.
#include <cstdio>
#include <string>
#include <vector>

struct Counter {
  Counter() : value(1) {}
  int value;
};

static Counter counter;

int main()
{
  std::vector<std::string> words;
  words.push_back("hello");
  words.push_back("world");
  std::string joined;
  for (const std::string &w : words)
    joined += w + " ";
  int *p = new int(counter.value);
  std::printf("%s%d\n", joined.c_str(), *p);
  delete p;
  return 0;
}
