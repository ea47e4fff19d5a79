// C++ variant: mangled names, a namespace, overloads and a class with methods.
namespace motor {
struct Controller
{
    int speed;
    int step(int delta) { speed += delta; return speed; }
    static int limit(int v) { return v > 100 ? 100 : v; }
};
int clamp(int v) { return v < 0 ? 0 : v; }
long clamp(long v) { return v < 0 ? 0 : v; }
}

motor::Controller controller = {7};
int results[8];

extern "C" void _start()
{
    for (int i = 0;; i = (i + 1) & 7)
        results[i] = motor::Controller::limit(controller.step(motor::clamp(i))) + int(motor::clamp(long(i)));
}
