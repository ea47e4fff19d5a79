namespace geo {

struct Vec
{
    int x;
    int y;
    int dot(const Vec &o) const;
};

int Vec::dot(const Vec &o) const
{
    return x * o.x + y * o.y;
}

int twice(int v)
{
    return v * 2;
}

} // namespace geo

template <typename T>
T maxOf(T a, T b)
{
    return a > b ? a : b;
}

geo::Vec gv = {3, 4};

int main()
{
    geo::Vec w = {1, 2};
    return geo::twice(gv.dot(w)) + maxOf(1, 2) + maxOf<long>(3, 4);
}

extern "C" void _start()
{
    main();
    for (;;) {
    }
}

class Gauge
{
public:
    int level;
    int limit;
};

Gauge gauge = {5, 9};
Gauge *gaugeRef = &gauge;
