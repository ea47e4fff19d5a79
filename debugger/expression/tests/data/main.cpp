// C++ test program: a class with a base, a static member, a member function and a reference.
namespace geo {
struct Shape {
    int id;
    short kind;
};
struct Circle : Shape {
    int radius;
    static int count;
    int area() const;
};
int Circle::count = 2;
int Circle::area() const
{
    int r2 = radius * radius;
    return r2 * 3 + id + kind; /* STOP */
}
} // namespace geo

geo::Circle gc;

int twice(const int &ref)
{
    return ref * 2;
}

int main()
{
    gc.id = 7;
    gc.kind = 2;
    gc.radius = 5;
    return gc.area() + twice(gc.radius);
}
