/* Echo: prints its arguments and two lines of its standard input, writes a host file named by its
   first argument and exits with code 3. */
#include <stdio.h>

int main(int argc, char **argv)
{
  char line[80];
  int i;
  printf("%d arguments\n", argc);
  for (i = 0; i < argc; ++i)
    printf("argument %d: [%s]\n", i, argv[i]);
  for (i = 0; i < 2 && fgets(line, sizeof line, stdin); ++i)
    printf("input: %s", line);
  if (argc > 1) {
    FILE *file = fopen(argv[1], "w");
    if (!file) {
      printf("cannot open %s\n", argv[1]);
      return 1;
    }
    fprintf(file, "written by the program\n");
    fclose(file);
  }
  printf("done\n");
  return 3;
}
