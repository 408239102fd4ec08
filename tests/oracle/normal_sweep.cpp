// The same sweep through the program's own routines (see normal_sweep.sh).
#include <cstdio>
#include <cstring>
#include <cstdint>
#include "chronology/bootstrap.h"
using namespace tovrin;
static uint32_t b(float f){uint32_t u; std::memcpy(&u,&f,4); return u;}
int main(){ int32_t f;
 // Exact bit patterns, from p = 0.0001 to 0.9999.
 for(int i=1;i<=9999;++i){ float p=float(i)/10000.0f; std::printf("p%6d %08X\n",i,b(ppnd(p,f)));}
 // x runs from -9.00 to 9.00 in steps of 0.01, with both flag values.
 for(int i=-900;i<=900;++i){ float x=float(i)/100.0f; std::printf("a%6d %08X %08X\n",i,b(alnorm(x,false)),b(alnorm(x,true)));}
 // Draws 100000 values but prints only every 97th.
 Rand r; for(int i=1;i<=100000;++i){ float u=random(r); if(i%97==0) std::printf("r%6d %08X\n",i,b(u));}
}
